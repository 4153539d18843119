#pragma once

#include "fx/FxUnitProcBase.h"

// Stereo feedback delay, 30 ms to 1 s free or tempo-synced, with a right-time
// offset, saturated and optionally crossed feedback and a LP/HP tone filter in
// the loop. Outputs the wet signal only.
class QvFxNode_SimpleDelay : public QvFxUnitProcBase
{
public:
    QvFxNode_SimpleDelay();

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
    void snapToneFilters();

    int intDelay[2] = { 0, 0 };
    float fracDelay[2] = { 0.0f, 0.0f };
    float lastTime[2] = { 0.0f, 0.0f };
    float leftTime = 0.0f;
    float rightTime = 0.0f;

    // All five advance at most one step per block.
    juce::LinearSmoothedValue<float> duckGain { 1.0f };
    juce::LinearSmoothedValue<float> feedbackAmount { 0.5f };
    juce::LinearSmoothedValue<float> crossFeed { 0.0f };
    juce::LinearSmoothedValue<float> hpTone { 0.0f };
    juce::LinearSmoothedValue<float> lpTone { 1.0f };
};
