#include "core/PluginProcessor.h"
#include "engine/MeterCapture.h"
#include "core/ProcessorTimerId.h"
#include "dsp/ProcessingRange.h"

#include <thread>

namespace
{
    // The output meters are handed their samples by a message-thread poll rather
    // than a timer started from the audio thread (starting a timer can lock).
    constexpr int outputMeterPollMs = 10;
}

QvkorvelAudioProcessor::QvkorvelAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                                .withInput ("Sidechain", juce::AudioChannelSet::mono(), true))
{
    for (auto& v : ModSignalValues)
        v = 0.0;

    muteSoloParamIds = { "low_bandctrl_mute", "low_bandctrl_solo", "mid_bandctrl_mute",
                         "mid_bandctrl_solo", "high_bandctrl_mute", "high_bandctrl_solo" };
    collectModulationParamIds();

    engine = std::make_unique<QvKORVEL_MainEngine> (bandMeterForwarder, waveformFeed, modSlotTables.data(),
                                                     modSlotTables[masterModSlotTable], ModSignalValues.data());
    // Nothing shows the modulation display until an editor is made.
    engine->setModDisplayOpen (false);
    buildListenerRoutes();

    // The parameters come last, so that each default reaches a module that exists.
    treeBuilt = false;
    valueTreeState = std::make_unique<juce::AudioProcessorValueTreeState> (*this, &undoManager);
    buildParameterTree();
    treeBuilt = true;

    loadSettings();

    startTimer (outputMeterTimer, outputMeterPollMs);
    startTimer (parameterHandOffTimer, parameterHandOffPollMs);
    startTimer (startupWindowTimer, 2000);
}

QvkorvelAudioProcessor::~QvkorvelAudioProcessor()
{
    for (auto id : { presetModifiedTimer, parameterHandOffTimer, outputMeterTimer, startupWindowTimer,
                     applyPendingPresetTimer, presetFadeInTimer, presetAppliedTimer })
        stopTimer (id);
    // The engine points at the meters and the waveform view, so it goes first.
    engine.reset();
}

//==============================================================================
void QvkorvelAudioProcessor::prepareToPlay (double hostSampleRate, int hostMaximumBlockSize)
{
    // The host's numbers are taken by the rule of dsp/ProcessingRange.h:
    // nothing below is sized from a figure outside its range.
    const double sampleRate = processingrange::usableSampleRate (hostSampleRate);
    const int maximumExpectedSamplesPerBlock = processingrange::usableBlockSize (hostMaximumBlockSize);

    // No rate named: the audio passes through, and whatever was prepared
    // before stays for the next prepare that names one.
    noRateNamed = sampleRate <= 0.0;

    if (noRateNamed)
    {
        reportLatencyNow();
        return;
    }

    const bool firstPrepare = preparedSpec.sampleRate <= 0.0;

    // Same rate, no larger block: the buffers and the crossfade stay, but a
    // restart still forgets every tail and whatever a bad block left behind.
    if (! firstPrepare && sampleRate == preparedSpec.sampleRate
        && maximumExpectedSamplesPerBlock <= (int) preparedSpec.maximumBlockSize)
    {
        engine->prepare (preparedSpec);
        reportLatencyNow();
        return;
    }

    preparedSpec.sampleRate = sampleRate;
    preparedSpec.numChannels = (juce::uint32) juce::jmax (0, getMainBusNumOutputChannels());
    preparedSpec.maximumBlockSize = (juce::uint32) juce::jmax ((int) preparedSpec.maximumBlockSize,
                                                               maximumExpectedSamplesPerBlock, 10);

    const auto channels = (int) preparedSpec.numChannels;
    const auto samples = (int) preparedSpec.maximumBlockSize;

    bypassDryBuffer.setSize (channels, samples, false, true, false);
    bypassDryBuffer.clear();

    // A host may prepare on its own thread while the message thread's meter
    // poll reads the copy: it is resized only once the poll has let go (kept
    // as it is otherwise; the blocks stay inside whatever size it has). It
    // gathers small blocks up to a meter's 512-sample capacity.
    if (outputMeterBusy.beginResize())
    {
        outputMeterBuffer.setSize (channels, juce::jmax (samples, MeterCapture::meterCapacity), false, true, false);
        outputMeterBuffer.clear();
        outputMeterSampleCount = 0;
        outputMeterGathered = 0;
        outputMeterBusy.endResize();
    }
    sidechainCopy.setSize (1, samples, false, true, false);
    sidechainCopy.clear();

    engine->prepare (preparedSpec);

    presetCrossfadeGain.reset (sampleRate, 0.1);
    presetCrossfadeGain.setCurrentAndTargetValue (1.0f);
    pendingFadeRequest = noFadeRequest;

    latencyCheckCountdown = 0;
    reportLatencyNow();
}

void QvkorvelAudioProcessor::reportLatencyNow()
{
    // The block entry holds the report for a few microseconds at most; a
    // host that stalls its audio thread in between gets the report anyway
    // after a bounded wait.
    const auto giveUpAt = juce::Time::getMillisecondCounterHiRes() + 200.0;
    bool claimed = false;

    while (! (claimed = ! latencyReportBusy.exchange (true, std::memory_order_acquire))
           && juce::Time::getMillisecondCounterHiRes() < giveUpAt)
        std::this_thread::yield();

    engine->latencyChanged.store (false);
    setLatencySamples (latencyOfNextBlock());

    if (claimed)
        latencyReportBusy.store (false, std::memory_order_release);
}

bool QvkorvelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.getMainOutputChannels() != 2)
        return false;

    const auto mainIn = layouts.getMainInputChannels();
    return mainIn == 1 || mainIn == 2;
}
