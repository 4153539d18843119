/*
 * Declares a node with a high-pass and a low-pass knob position, each ramped per block, and a
 * make-up gain smoothed per sample.
 */
#pragma once

#include "fx/FxUnitProcBase.h"
#include "fx/nodes/ToneKnobRamp.h"

// High-pass then low-pass (6 dB/octave each) and a make-up gain of 0 to +12 dB.
class QvFxNode_HpLp : public QvFxUnitProcBase
{
public:
    QvFxNode_HpLp();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context, const FxModBlock& modBlock,
                                const FxNodeParams* params, const bool* modulatedFlags, int numSamples) override;
    void applyParamsNow (FxNodeParams params) override;

private:
    void updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags,
                       int numSamples);

    // The low-pass position starts at 1 and the high-pass one at 0, the two ends of the knob
    // range.
    BlockRamp lpTone { 1.0f };
    BlockRamp hpTone { 0.0f };
    // Linear gain factor, starting at unity (0 dB).
    juce::LinearSmoothedValue<float> nodeGain { 1.0f };
};
