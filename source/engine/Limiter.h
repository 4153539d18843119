#pragma once

#include <JuceHeader.h>
#include "engine/EnvDetectorForLimiter.h"

#include <array>
#include <cstdint>

// Linked peak limiter with a fixed 1 ms look-ahead: the output is the input
// delayed by the look-ahead, times a gain computed from the undelayed input.
// The peak that drives the gain is the maximum over the whole look-ahead
// window, so the gain cannot recover while a peak is still in the delay.
class QvLimiter
{
public:
    // Coefficient leaves `residual` of a step after `time` seconds.
    class FastEnvelope : public EnvDetectorForLimiter
    {
    public:
        explicit FastEnvelope (float residualAfterTime);

    protected:
        void recalculate() override;

    private:
        float residual;
    };

    QvLimiter();

    void setup();
    void prepare (const juce::dsp::ProcessSpec& newSpec);
    void reset() noexcept;

    void setAttackTime (float seconds);
    void setReleaseTime (float seconds);
    void setLimiterThresholdDb (float db);

    // Processes the first numSamples samples of the context's block (1 or 2 channels) in place.
    void process (const juce::dsp::ProcessContextReplacing<float>& context, int numSamples) noexcept;

    int getLookAheadSamples() const noexcept { return lookAheadSamples; }
    float getThresholdGain() const noexcept { return thresholdGain; }

    static constexpr int ringSize = 1024;
    static constexpr int ringMask = ringSize - 1;

private:
    void pushPeak (float peak) noexcept;

    juce::dsp::ProcessSpec spec { 1000.0, 10, 2 };
    float thresholdDb = 0.0f;
    float thresholdGain = 1.0f;
    int lookAheadSamples = 1;
    float heldPeak = 1.0f;

    // The attack reaches 99.9 % of a new peak within the look-ahead, so a
    // peak leaves the delay at most 0.1 % above the threshold.
    FastEnvelope attackDetector { 0.001f };
    FastEnvelope releaseDetector { 0.01f };
    float envelope = 1.0f;
    int writeIndex = 0;

    // Look-ahead delay, ringSize samples for each of (at least) two channels.
    juce::AudioBuffer<float> delayRing;

    // Running maximum over the look-ahead window: a queue of (sample number,
    // peak) with falling peaks, kept in a fixed ring.
    std::array<uint32_t, ringSize> windowTimes {};
    std::array<float, ringSize> windowPeaks {};
    int windowHead = 0, windowCount = 0;
    uint32_t sampleClock = 0;
};
