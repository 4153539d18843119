/*
 * Plate reverb node owning a diffuser and a tank, with a ramped output gain. Prepare, reset and
 * processing all pass through both stages, diffuser first. Both stages are exposed read-only.
 */
#pragma once

#include "fx/FxUnitProcBase.h"
#include "fx/nodes/DattoroDiffuser.h"
#include "fx/nodes/DattoroTank.h"
#include "fx/nodes/NodeRamps.h"

// Plate reverb: diffuser into a figure-eight tank, 0..+12 dB output gain.
class QvFxNode_Reverb : public QvFxUnitProcBase
{
public:
    QvFxNode_Reverb();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context, const FxModBlock& modBlock,
                                const FxNodeParams* params, const bool* modulatedFlags, int numSamples) override;
    void applyParamsNow (FxNodeParams params) override;

    // HiDamp knob to damping amount: 1 at 0 (least damping), 0 at 1.
    static float dampingAmount (float value);

    // Const views: callers can read the stages' state but cannot change it through these.
    const DattoroTank& plateTank() const { return tank; }
    const DattoroDiffuser& plateDiffuser() const { return diffuser; }

private:
    void updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags, int numSamples);

    DattoroTank tank;
    DattoroDiffuser diffuser;
    NodeRamp outputGain { 0.0f };
};
