#pragma once

#include "fx/DelayNodeBase.h"

// Stereo feedback delay, 30 ms to 1 s free or tempo-synced, with a right-time
// offset, saturated and optionally crossed feedback and a LP/HP tone filter in
// the loop. Outputs the wet signal only.
class QvFxNode_SimpleDelay : public QvDelayNodeBase
{
public:
    QvFxNode_SimpleDelay();

    void prepare (const juce::dsp::ProcessSpec& spec) override;

private:
    void updateParams (const FxModBlock& modBlock, const FxNodeParams& p, const bool* flags, int numSamples) override;
    void fillTimeSignals (const FxModBlock& modBlock, const bool* flags, int numSamples);
    void runDelayLoop (juce::dsp::AudioBlock<float>& block, const FxModBlock& modBlock, const bool* flags,
                       int numChannels, int numSamples, float duck) override;

    juce::LinearSmoothedValue<float> crossFeed { 0.0f }; // per block
};
