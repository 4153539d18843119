#pragma once

#include "fx/FxUnitProcBase.h"

// Reverse delay: each channel records its input in segments of the knob time
// and plays every half-segment back backwards under a two-lobe window, then a
// feedback delay line as in the simple delay repeats the reversed chunks.
// Outputs the wet signal only.
class QvFxNode_RevDelay : public QvFxUnitProcBase
{
public:
    QvFxNode_RevDelay();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context, const FxModBlock& modBlock,
                                const FxNodeParams* params, const bool* modulatedFlags, int numSamples) override;
    void applyParamsNow (FxNodeParams params) override;

private:
    void updateParams (const FxModBlock& modBlock, const FxNodeParams& p, const bool* flags, int numSamples);
    void fillTimeSignals (const FxModBlock& modBlock, const bool* flags, int numSamples);
    void runDelayLoop (juce::dsp::AudioBlock<float>& block, const FxModBlock& modBlock, const bool* flags,
                       int numChannels, int numSamples, float duck);
    void setSegmentLength (int channel);
    void snapToneFilters();

    static constexpr int windowSize = 2048;

    int intDelay[2] = { 0, 0 };
    float fracDelay[2] = { 0.0f, 0.0f };
    float lastTime[2] = { 0.0f, 0.0f };
    float leftTime = 0.0f;
    float rightTime = 0.0f;
    float segmentTime[2] = { 0.0f, 0.0f };
    int segmentLength[2] = { 0, 0 };
    float segmentInverse[2] = { 0.0f, 0.0f };
    bool segmentPending = true; // a new segment time waits for a near-silent sample

    // Per block, except windowGain, which moves per sample.
    juce::LinearSmoothedValue<float> duckGain { 1.0f };
    juce::LinearSmoothedValue<float> feedbackAmount { 0.5f };
    juce::LinearSmoothedValue<float> crossFeed { 0.0f };
    juce::LinearSmoothedValue<float> hpTone { 0.0f };
    juce::LinearSmoothedValue<float> lpTone { 1.0f };
    juce::LinearSmoothedValue<float> windowGain { 1.0f };

    juce::AudioBuffer<float> reverseBuffer;
    float windowTable[windowSize + 1] {};
    int segmentCounter[2] = { 0, 0 };
    bool perChannelSegment = false;
};
