#pragma once

#include "fx/FxUnitProcBase.h"

// Delays left and right by separate short times (0 to 40 ms) to shift the
// stereo image, then applies a make-up gain. Times glide through the follower;
// their modulation acts per sample.
class QvFxNode_Haas : public QvFxUnitProcBase
{
public:
    QvFxNode_Haas();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context, const FxModBlock& modBlock,
                                const FxNodeParams* params, const bool* modulatedFlags, int numSamples) override;
    void applyParamsNow (FxNodeParams params) override;

private:
    void updateParams (const FxModBlock& modBlock, const FxNodeParams& p, const bool* flags, int numSamples);
    void computeDelayTargets (const FxModBlock& modBlock, const bool* flags, int numSamples);
    void renderHaasDelay (juce::dsp::AudioBlock<float>& block, int numChannels, int numSamples);

    int intDelay[2] = { 0, 0 };
    float delayFrac[2] = { 0.0f, 0.0f };
    float lastDelay[2] = { 0.0f, 0.0f };
    float delayL = 0.0f;
    float delayR = 0.0f;
    float maxDelay = 0.04f;
    juce::LinearSmoothedValue<float> nodeGain { 1.0f };
};
