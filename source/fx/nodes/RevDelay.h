#pragma once

#include "fx/DelayNodeBase.h"

// Reverse delay: each channel records its input in segments of the knob time
// and plays every half-segment back backwards under a two-lobe window, then a
// feedback delay line as in the simple delay repeats the reversed chunks.
// Outputs the wet signal only.
class QvFxNode_RevDelay : public QvDelayNodeBase
{
public:
    QvFxNode_RevDelay();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void applyParamsNow (FxNodeParams params) override;

private:
    void updateParams (const FxModBlock& modBlock, const FxNodeParams& p, const bool* flags, int numSamples) override;
    void fillTimeSignals (const FxModBlock& modBlock, const bool* flags, int numSamples);
    void runDelayLoop (juce::dsp::AudioBlock<float>& block, const FxModBlock& modBlock, const bool* flags,
                       int numChannels, int numSamples, float duck) override;
    void setSegmentLength (int channel);

    static constexpr int windowSize = 2048;

    float segmentTime[2] = { 0.0f, 0.0f };
    int segmentLength[2] = { 0, 0 };
    float segmentInverse[2] = { 0.0f, 0.0f };
    bool segmentPending = true; // a new segment time waits for a near-silent sample

    juce::LinearSmoothedValue<float> crossFeed { 0.0f };  // per block
    juce::LinearSmoothedValue<float> windowGain { 1.0f }; // per sample

    juce::AudioBuffer<float> reverseBuffer;
    float windowTable[windowSize + 1] {};
    int segmentCounter[2] = { 0, 0 };
    bool perChannelSegment = false;
};
