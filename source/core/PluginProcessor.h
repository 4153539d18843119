#pragma once

#include <JuceHeader.h>
#include "core/ParamBase.h"
#include "engine/BlockHandOff.h"
#include "engine/MainEngine.h"
#include "gui/toolkit/QvMeter.h"
#include "gui/panels/WaveformViewComponent.h"

#include <array>
#include <atomic>

class QvkorvelAudioProcessor : public juce::AudioProcessor,
                               public QvParamBase
{
public:
    QvkorvelAudioProcessor();
    ~QvkorvelAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "QV-KORVEL"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void timerCallback (int timerID) override;

    // Listener of all 613 parameters: every change, from the editor, the host
    // or the store, arrives here and is routed by its ID.
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // The latency test of the block entry without its countdown.
    void updateReportedLatency();

    //==============================================================================
    // Asks the block entry to ramp the output gain towards 0 or 1 over the preset
    // crossfade length. Safe to call from any thread; applied at the next block.
    void requestPresetFade (bool fadeIn);

    QvKORVEL_MainEngine& getEngine() noexcept { return *engine; }
    const juce::dsp::ProcessSpec& getPreparedSpec() const noexcept { return preparedSpec; }

    static constexpr int numLevelMeters = 8;
    static constexpr int numModSignals = 10;
    static constexpr int numBands = 3;
    static constexpr int unitsPerBand = 5;

    std::array<QvMeter, numLevelMeters> levelMeters;
    WaveformViewComponent waveformView;
    std::array<std::array<int, unitsPerBand>, numBands> fxOrders {{ { 0, 1, 2, 3, 4 }, { 0, 1, 2, 3, 4 }, { 0, 1, 2, 3, 4 } }};
    std::array<juce::Value, numModSignals> ModSignalValues;
    juce::Value loadingValue;
    juce::Value refreshValue;

private:
    void processSubBlock (juce::AudioBuffer<float>& buffer, int startSample, int numSamples);
    void applyPendingFadeRequest() noexcept;
    void pushOutputMeters();

    juce::dsp::ProcessSpec preparedSpec { 0.0, 10, 0 };
    std::unique_ptr<QvKORVEL_MainEngine> engine;

    juce::AudioBuffer<float> bypassDryBuffer;
    juce::AudioBuffer<float> sidechainCopy;      // sidechain kept aside when a mono main input is spread to both channels
    std::atomic<bool> globalBypass { false };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> presetCrossfadeGain { 1.0f };

    // Fade requests from the message thread: 0 none, 1 fade out, 2 fade in.
    enum FadeRequest { noFadeRequest = 0, fadeOutRequest = 1, fadeInRequest = 2 };
    std::atomic<int> pendingFadeRequest { noFadeRequest };

    // Output meter hand-over: the block entry fills outputMeterBuffer unless
    // timer 4 is reading it; timer 4 polls for a complete copy.
    BlockHandOff outputMeterBusy;
    int outputMeterSampleCount = 0;
    juce::AudioBuffer<float> outputMeterBuffer;

    int latencyCheckCountdown = 0;
    bool firstBlockSeen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvkorvelAudioProcessor)
};
