#pragma once

#include "fx/FxUnitProcBase.h"
#include "fx/NodeDelayLine.h"

// Four delay lines in series: the first three taps, weighted, are the output;
// the fourth feeds back into the first through the saturator and the tone
// filter. Spread shortens each earlier line by a factor h; Width shortens the
// right time and crosses the feedback. Outputs the wet signal only.
class QvFxNode_MTapDelay : public QvFxUnitProcBase
{
public:
    QvFxNode_MTapDelay();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context, const FxModBlock& modBlock,
                                const FxNodeParams* params, const bool* modulatedFlags, int numSamples) override;
    void applyParamsNow (FxNodeParams params) override;

private:
    void updateParams (const FxModBlock& modBlock, const FxNodeParams& p, const bool* flags, int numSamples);
    void fillTimeSignals (const FxModBlock& modBlock, const bool* flags, int numSamples);
    void runTapLoop (juce::dsp::AudioBlock<float>& block, const FxModBlock& modBlock, const bool* flags,
                     int numChannels, int numSamples, float duck);
    void snapToneFilters();

    float leftTime = 0.0f;
    float rightTime = 0.0f;
    juce::LinearSmoothedValue<float> duckGain { 1.0f };       // per block
    juce::LinearSmoothedValue<float> feedbackAmount { 0.5f }; // per block
    juce::LinearSmoothedValue<float> spreadAmount { 0.5f };   // per sample
    juce::LinearSmoothedValue<float> hpTone { 0.0f };         // per block
    juce::LinearSmoothedValue<float> lpTone { 1.0f };         // per block
    NodeDelayLine tapLines[4];
    bool widthOn = false;
    float lineInput[2] = { 0.0f, 0.0f }; // written into the first line one sample later
};
