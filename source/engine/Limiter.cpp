#include "engine/Limiter.h"

#include <cmath>

QvLimiter::FastEnvelope::FastEnvelope (float residualAfterTime)
    : EnvDetectorForLimiter (0.001f, 44100.0f), residual (residualAfterTime)
{
    recalculate();
}

void QvLimiter::FastEnvelope::recalculate()
{
    coefficient = std::pow (residual, 1.0f / (time * sampleRate));

    if (! std::isfinite (coefficient))
        coefficient = 0.009f;
}

QvLimiter::QvLimiter()
{
    setup();
}

void QvLimiter::setup()
{
    spec = { 1000.0, 10, 2 };
    delayRing.setSize (2, ringSize);
    attackDetector.setSampleRate (1000.0f);
    attackDetector.setTime (0.001f);
    releaseDetector.setSampleRate (1000.0f);
    releaseDetector.setTime (0.01f);
    setAttackTime (0.001f);
    setReleaseTime (0.01f);
    reset();
}

void QvLimiter::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    attackDetector.setSampleRate ((float) spec.sampleRate);
    releaseDetector.setSampleRate ((float) spec.sampleRate);
    delayRing.setSize (juce::jmax (2, (int) spec.numChannels), ringSize);
    reset();
    setAttackTime (0.001f);
    setReleaseTime (0.01f);
}

void QvLimiter::reset() noexcept
{
    delayRing.clear();
    heldPeak = envelope = thresholdGain;
    writeIndex = 0;
    windowHead = windowCount = 0;
    sampleClock = 0;
}

void QvLimiter::setAttackTime (float seconds)
{
    // The look-ahead is the attack time; the ring holds at most ringSize - 1 samples of it.
    lookAheadSamples = juce::jlimit (0, ringSize - 1, (int) (attackDetector.getSampleRate() * seconds));
    attackDetector.setTime (seconds);
}

void QvLimiter::setReleaseTime (float seconds)
{
    releaseDetector.setTime (seconds);
}

void QvLimiter::setLimiterThresholdDb (float db)
{
    thresholdDb = db;
    thresholdGain = juce::Decibels::decibelsToGain (db, -100.0f);
}

void QvLimiter::pushPeak (float peak) noexcept
{
    const auto window = (uint32_t) lookAheadSamples;

    while (windowCount > 0 && sampleClock - windowTimes[(size_t) windowHead] > window)
    {
        windowHead = (windowHead + 1) & ringMask;
        --windowCount;
    }

    while (windowCount > 0 && windowPeaks[(size_t) ((windowHead + windowCount - 1) & ringMask)] <= peak)
        --windowCount;

    const auto tail = (size_t) ((windowHead + windowCount) & ringMask);
    windowTimes[tail] = sampleClock;
    windowPeaks[tail] = peak;
    ++windowCount;
    ++sampleClock;

    heldPeak = windowPeaks[(size_t) windowHead];
}

void QvLimiter::process (const juce::dsp::ProcessContextReplacing<float>& context, int numSamples) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto numChannels = juce::jmin (block.getNumChannels(), (size_t) delayRing.getNumChannels(), (size_t) 2);
    const auto n = juce::jlimit ((size_t) 0, block.getNumSamples(), (size_t) juce::jmax (0, numSamples));
    const float attackCoefficient = attackDetector.getCoefficient();
    const float releaseCoefficient = releaseDetector.getCoefficient();

    if (numChannels == 0)
        return;

    float* channels[2] = { block.getChannelPointer (0), numChannels > 1 ? block.getChannelPointer (1) : nullptr };
    float* rings[2] = { delayRing.getWritePointer (0), delayRing.getWritePointer (1) };

    for (size_t i = 0; i < n; ++i)
    {
        float peak = std::abs (channels[0][i]);

        if (numChannels > 1)
            peak = juce::jmax (peak, std::abs (channels[1][i]));

        // NaN never reaches the envelope: jmax keeps the threshold.
        pushPeak (juce::jmax (thresholdGain, peak));

        const float c = heldPeak > envelope ? attackCoefficient : releaseCoefficient;
        envelope = heldPeak + (envelope - heldPeak) * c;

        const float gain = context.isBypassed ? 1.0f
                                              : (envelope > 0.0f ? thresholdGain / envelope : 0.0f);
        const int readIndex = (writeIndex - lookAheadSamples) & ringMask;

        // Written before it is read, so a look-ahead of 0 passes the sample straight through.
        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            rings[ch][writeIndex] = channels[ch][i];
            channels[ch][i] = rings[ch][readIndex] * gain;
        }

        writeIndex = (writeIndex + 1) & ringMask;
    }
}
