#include "core/PluginProcessor.h"
#include "engine/MeterCapture.h"
#include "dsp/FiniteBits.h"
#include "dsp/InputGuard.h"
#include "dsp/ScopedFlushToZero.h"

namespace
{
    constexpr float fixedOutputFactor = 0.98f;
    constexpr float outputClipLimit = 30.0f;
    constexpr int latencyCheckPeriodBlocks = 256;

    // The last stage: a NaN or infinity from anywhere upstream leaves as
    // silence, not as full-scale DC (a min/max clip turns NaN into the limit in
    // its vector lanes).
    void clipAndSilenceNonFinite (float* data, int numSamples, float limit) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = isFiniteBits (data[i]) ? data[i] : 0.0f;
            data[i] = x < -limit ? -limit : (x > limit ? limit : x);
        }
    }
}

void QvkorvelAudioProcessor::requestPresetFade (bool fadeIn)
{
    pendingFadeRequest.store (fadeIn ? fadeInRequest : fadeOutRequest);
}

void QvkorvelAudioProcessor::applyPendingFadeRequest() noexcept
{
    switch (pendingFadeRequest.exchange (noFadeRequest))
    {
        case fadeOutRequest: presetCrossfadeGain.setTargetValue (0.0f); break;
        case fadeInRequest:  presetCrossfadeGain.setTargetValue (1.0f); break;
        default: break;
    }
}

int QvkorvelAudioProcessor::latencyOfNextBlock() const noexcept
{
    if (noRateNamed || preparedSpec.sampleRate <= 0.0)
        return 0;

    return engine->limiterOn.load() ? engine->getLimiterLookAheadSamples() : 0;
}

bool QvkorvelAudioProcessor::updateReportedLatency()
{
    if (latencyReportBusy.exchange (true, std::memory_order_acquire))
        return false;

    if (engine->latencyChanged.exchange (false))
        setLatencySamples (latencyOfNextBlock());

    latencyReportBusy.store (false, std::memory_order_release);
    return true;
}

void QvkorvelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    ScopedFlushToZero noDenormals;

    // A test that met another thread's report looks again at the next block.
    if (--latencyCheckCountdown <= 0)
        latencyCheckCountdown = updateReportedLatency() ? latencyCheckPeriodBlocks : 1;

    if (! firstBlockSeen)
    {
        firstBlockSeen = true;
        engine->setPlayHead (getPlayHead());
    }

    // An offline render makes FX type switches wait for their new node.
    engine->setNonRealtime (isNonRealtime());

    const auto maxBlock = (int) preparedSpec.maximumBlockSize;

    if (noRateNamed)
    {
        passThrough (buffer);
        return;
    }

    if (preparedSpec.sampleRate <= 0.0)
    {
        buffer.clear();   // never prepared: nothing sized to work in
        return;
    }

    // A host block longer than announced is worked through in prepared-size pieces;
    // an empty block has no samples to touch.
    for (int start = 0; start < buffer.getNumSamples(); start += maxBlock)
        processSubBlock (buffer, start, juce::jmin (maxBlock, buffer.getNumSamples() - start));
}

// The input as it came, a mono main input on both output channels as when
// processed; a sample that is no audio leaves as silence, as it would then.
void QvkorvelAudioProcessor::passThrough (juce::AudioBuffer<float>& buffer) const
{
    if (getMainBusNumInputChannels() == 1 && getMainBusNumOutputChannels() == 2 && buffer.getNumChannels() >= 2)
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());

    if (! buffer.hasBeenCleared())
        for (int ch = 0; ch < juce::jmin (getMainBusNumOutputChannels(), buffer.getNumChannels()); ++ch)
            inputguard::zeroUnplayableSamples (buffer.getWritePointer (ch), buffer.getNumSamples());
}

void QvkorvelAudioProcessor::processSubBlock (juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    applyPendingFadeRequest();

    const int numOut = juce::jmin (getMainBusNumOutputChannels(), buffer.getNumChannels(),
                                   (int) preparedSpec.numChannels);
    const int numMainIn = getMainBusNumInputChannels();

    // The sidechain is copied aside first: with a mono main input its buffer
    // channel is also the right output channel.
    int numSidechain = 0;

    if (auto* sidechainBus = getBus (true, 1); sidechainBus != nullptr && sidechainBus->isEnabled()
                                                && sidechainBus->getNumberOfChannels() > 0)
    {
        const auto index = getChannelIndexInProcessBlockBuffer (true, 1, 0);

        if (index < buffer.getNumChannels())
        {
            sidechainCopy.copyFrom (0, 0, buffer, index, startSample, numSamples);
            inputguard::zeroUnplayableSamples (sidechainCopy.getWritePointer (0), numSamples);
            numSidechain = 1;
        }
    }

    // A mono main input plays on both output channels.
    if (numMainIn == 1 && numOut == 2)
        buffer.copyFrom (1, startSample, buffer, 0, startSample, numSamples);

    // Main and sidechain reach the engine's filters and followers only as audio.
    if (! buffer.hasBeenCleared())
        for (int ch = 0; ch < numOut; ++ch)
            inputguard::zeroUnplayableSamples (buffer.getWritePointer (ch, startSample), numSamples);

    juce::dsp::AudioBlock<float> mainBlock (buffer.getArrayOfWritePointers(), (size_t) numOut,
                                            (size_t) startSample, (size_t) numSamples);
    juce::dsp::AudioBlock<float> sidechainBlock (sidechainCopy.getArrayOfWritePointers(), (size_t) numSidechain,
                                                 0, (size_t) numSamples);

    const bool bypassed = globalBypass.load();

    if (bypassed)
        for (int ch = 0; ch < numOut; ++ch)
            bypassDryBuffer.copyFrom (ch, 0, buffer, ch, startSample, numSamples);

    engine->renderBlock (mainBlock, sidechainBlock);

    if (bypassed)
    {
        for (int ch = 0; ch < numOut; ++ch)
            buffer.copyFrom (ch, startSample, bypassDryBuffer, ch, 0, numSamples);
    }
    else if (! buffer.hasBeenCleared())
    {
        mainBlock.multiplyBy (fixedOutputFactor);
    }

    if (presetCrossfadeGain.isSmoothing())
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto gain = presetCrossfadeGain.getNextValue();

            for (int ch = 0; ch < numOut; ++ch)
                buffer.getWritePointer (ch, startSample)[i] *= gain;
        }
    }
    else
    {
        const auto target = presetCrossfadeGain.getTargetValue();

        if (target == 0.0f)
            mainBlock.clear();
        else if (target != 1.0f)
            mainBlock.multiplyBy (target);

        // A finished fade-out is followed by one silent block, then the fade-in
        // starts by itself, whether or not the message thread asked for it.
        if (target < 0.0001f)
            presetCrossfadeGain.setTargetValue (1.0f);
    }

    for (int ch = 0; ch < numOut; ++ch)
    {
        clipAndSilenceNonFinite (buffer.getWritePointer (ch, startSample), numSamples, outputClipLimit);
    }

    if (bool unread = false; outputMeterBusy.beginWrite (unread))
    {
        if (! unread)
            outputMeterGathered = 0;

        for (int ch = 0; ch < juce::jmin (numOut, outputMeterBuffer.getNumChannels()); ++ch)
            MeterCapture::add (outputMeterBuffer.getWritePointer (ch), outputMeterBuffer.getNumSamples(),
                               outputMeterGathered, buffer.getReadPointer (ch, startSample), numSamples);

        outputMeterGathered = MeterCapture::advance (outputMeterGathered, numSamples, outputMeterBuffer.getNumSamples());
        outputMeterSampleCount = MeterCapture::meterSamples (outputMeterGathered, outputMeterBuffer.getNumSamples());
        outputMeterBusy.endWrite();
    }
}
