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

    // Tap spacing h. A new spacing is not glided to (the taps would sweep
    // through the lines and chirp) but crossfaded to over 50 ms, reading each
    // line at both spacings; a spacing asked for meanwhile waits its turn.
    float spreadTarget = 0.5f;
    float spreadNow = 0.5f;
    float spreadNext = 0.5f;
    juce::LinearSmoothedValue<float> spreadFade { 0.0f }; // per sample, 0 -> 1
    NodeDelayLine tapLines[4];
    bool widthOn = false;
    float lineInput[2] = { 0.0f, 0.0f }; // written into the first line one sample later
};
