#include "engine/MainEngine.h"
#include "engine/FxOrder.h"
#include "gui/panels/WaveformViewComponent.h"

QvKORVEL_MainEngine::QvKORVEL_MainEngine (QvMeter& lowLeft, QvMeter& lowRight,
                                          QvMeter& midLeft, QvMeter& midRight,
                                          QvMeter& highLeft, QvMeter& highRight,
                                          WaveformViewComponent& view,
                                          juce::Value* values)
    : bandMeters { &lowLeft, &lowRight, &midLeft, &midRight, &highLeft, &highRight },
      waveformView (&view),
      modSignalValues (values)
{
    for (auto& band : pendingFxOrder)
        for (int i = 0; i < unitsPerBand; ++i)
            band[(size_t) i] = i;

    buildParameterIdGroups();

    // Meter copies and display values reach the message thread by this poll,
    // never by a timer started from the audio thread.
    startTimer (handOffPollTimer, meterPollIntervalMs);
}

QvKORVEL_MainEngine::~QvKORVEL_MainEngine()
{
    stopTimer (handOffPollTimer);
}

//==============================================================================
void QvKORVEL_MainEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    if (spec.sampleRate == processSpec.sampleRate && spec.maximumBlockSize == processSpec.maximumBlockSize
        && spec.numChannels == processSpec.numChannels)
        return;

    processSpec = spec;
    const auto channels = (int) juce::jmax (1u, spec.numChannels);
    const auto samples = (int) juce::jmax (1u, spec.maximumBlockSize);

    waveformView->prepareBuffer (samples);

    modSignalBuffer.allocate (samples);

    for (auto& band : bandBuffers)
        band.setSize (channels, samples, false, true, false);

    bandMeterFeed.prepare (channels, samples);
    master.prepare (spec.sampleRate);
    modDisplayFeed.prepare (spec.sampleRate);

    reset();
}

void QvKORVEL_MainEngine::reset()
{
    for (auto& band : bandBuffers)
        band.clear();
}

//==============================================================================
void QvKORVEL_MainEngine::renderBlock (juce::dsp::AudioBlock<float>& main, juce::dsp::AudioBlock<float>&)
{
    const auto numSamples = (int) main.getNumSamples();
    const auto numChannels = (int) juce::jmin (main.getNumChannels(), (size_t) bandBuffers[0].getNumChannels());

    if (numSamples > modSignalBuffer.getCapacity())
        return;   // never prepared for this size: the block passes unchanged

    master.updateTargets();

    float positionPpq = 0.0f;
    bool isPlaying = false;
    updateHostPosition (positionPpq, isPlaying);

    modSignalBuffer.getView().getSubBlock (0, (size_t) numSamples).clear();
    feedWaveformView (numSamples);

    master.applyInputGain (main);
    splitBands (main, numChannels, numSamples);

    if (isPlaying && transportWasStopped)
        transportWasStopped = false;

    for (int band = 0; band < numBands; ++band)
        if (bandMuted[(size_t) band].load())
            bandBuffers[(size_t) band].clear (0, numSamples);

    sumBands (main, numChannels, numSamples);

    master.applyPanAndOutputGain (main);

    if (! limiterOn.load())
        limiterResetRequest.exchange (false);

    bandMeterFeed.capture ({ &bandBuffers[0], &bandBuffers[1], &bandBuffers[2] }, numChannels, numSamples);
    modDisplayFeed.process (modSignalBuffer.getView(), numSamples);
}

void QvKORVEL_MainEngine::updateHostPosition (float& positionPpq, bool& isPlaying)
{
    auto* playHead = getPlayHead();

    if (playHead == nullptr)
    {
        transportWasStopped = true;
        return;
    }

    double bpm = 120.0;

    if (const auto position = playHead->getPosition())
    {
        bpm = position->getBpm().orFallback (120.0);
        positionPpq = (float) position->getPpqPosition().orFallback (0.0);
        isPlaying = position->getIsPlaying();
    }

    transportPositionPpq.store (isPlaying ? positionPpq : -1.0f);
    setTempo ((double) (float) bpm);

    if (! isPlaying)
        transportWasStopped = true;
}

void QvKORVEL_MainEngine::setTempo (double bpm)
{
    if (bpm == tempoBpm || bpm <= 0.0)
        return;

    tempoBpm = bpm;
}

void QvKORVEL_MainEngine::feedWaveformView (int numSamples)
{
    if (! waveformView->isActive())
        return;

    const auto source = waveformSourceIndex.load();

    if (source >= 0 && source <= 5)
    {
        waveformView->pushSamples (modSignalBuffer.getView().getChannelPointer ((size_t) source), numSamples);
        waveformViewFed = true;
    }
    else if (waveformViewFed)
    {
        waveformView->pushSamples (nullptr, 0);
        waveformViewFed = false;
    }
}

void QvKORVEL_MainEngine::splitBands (const juce::dsp::AudioBlock<float>& main, int numChannels, int numSamples)
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        bandBuffers[0].copyFrom (ch, 0, main.getChannelPointer ((size_t) ch), numSamples);
        bandBuffers[1].clear (ch, 0, numSamples);
        bandBuffers[2].clear (ch, 0, numSamples);
    }
}

void QvKORVEL_MainEngine::sumBands (juce::dsp::AudioBlock<float>& main, int numChannels, int numSamples)
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* out = main.getChannelPointer ((size_t) ch);
        juce::FloatVectorOperations::copy (out, bandBuffers[0].getReadPointer (ch), numSamples);
        juce::FloatVectorOperations::add (out, bandBuffers[1].getReadPointer (ch), numSamples);
        juce::FloatVectorOperations::add (out, bandBuffers[2].getReadPointer (ch), numSamples);
    }
}

//==============================================================================
void QvKORVEL_MainEngine::setBandFxOrder (int bandIndex, const std::array<int, unitsPerBand>& order)
{
    if (bandIndex < 0 || bandIndex >= numBands || ! fxorder::isPermutation (order))
        return;

    for (int i = 0; i < unitsPerBand; ++i)
        pendingFxOrder[(size_t) bandIndex][(size_t) i].store (order[(size_t) i]);
}

std::array<int, QvKORVEL_MainEngine::unitsPerBand> QvKORVEL_MainEngine::getPendingFxOrder (int band) const
{
    std::array<int, unitsPerBand> order {};

    for (int i = 0; i < unitsPerBand; ++i)
        order[(size_t) i] = pendingFxOrder[(size_t) band][(size_t) i].load();

    return order;
}

void QvKORVEL_MainEngine::setBandMutes (bool lowMuted, bool midMuted, bool highMuted)
{
    bandMuted[0].exchange (lowMuted);
    bandMuted[1].exchange (midMuted);
    bandMuted[2].exchange (highMuted);
}

//==============================================================================
void QvKORVEL_MainEngine::timerCallback (int timerID)
{
    if (timerID == handOffPollTimer)
        publishToMessageThread();
}

void QvKORVEL_MainEngine::publishToMessageThread()
{
    bandMeterFeed.pushToMeters (bandMeters);

    if (modSignalValues != nullptr)
        modDisplayFeed.publish (modSignalValues);
}
