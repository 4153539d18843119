#pragma once

#include "fx/DelayNodeBase.h"
#include "dsp/NodeDelayLine.h"

// Four delay lines in series: the first three taps, weighted, are the output;
// the fourth feeds back into the first through the saturator and the tone
// filter. Spread shortens each earlier line by a factor h; Width shortens the
// right time and crosses the feedback. Outputs the wet signal only.
class QvFxNode_MTapDelay : public QvDelayNodeBase
{
public:
    QvFxNode_MTapDelay();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void applyParamsNow (FxNodeParams params) override;

private:
    void updateParams (const FxModBlock& modBlock, const FxNodeParams& p, const bool* flags, int numSamples) override;
    void runDelayLoop (juce::dsp::AudioBlock<float>& block, const FxModBlock& modBlock, const bool* flags,
                       int numChannels, int numSamples, float duck) override;

    juce::LinearSmoothedValue<float> spreadAmount { 0.5f }; // per sample
    NodeDelayLine tapLines[4];
    bool widthOn = false;
    float lineInput[2] = { 0.0f, 0.0f }; // written into the first line one sample later
};
