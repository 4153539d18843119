#pragma once

#include "fx/FxUnitProcBase.h"
#include "fx/nodes/ToneKnobRamp.h"

// Resonant two-pole zero-delay-feedback state-variable filter whose type knob
// morphs low-pass, band-pass, high-pass. The cutoff glides per sample; type and
// resonance move per block, the type's output weights sliding across it.
class QvFxNode_SVF : public QvFxUnitProcBase
{
public:
    QvFxNode_SVF();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context, const FxModBlock& modBlock,
                                const FxNodeParams* params, const bool* modulatedFlags, int numSamples) override;
    void applyParamsNow (FxNodeParams params) override;

private:
    void updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags,
                       int numSamples);
    void computeCoefficients (float resoShape);
    void computeSvfMix (float type);
    void flushStates (int channels);

    float cutoffKnob = 0.5f;
    float twiceSampleRate = 88200.0f;
    float halfInvSampleRate = 0.5f / 44100.0f;
    float svfNorm = 0.0f;
    float svfG = 0.0f;
    float svfDamping = 0.0f;
    float svfState[2][2] = { { 0.0f, 0.0f }, { 0.0f, 0.0f } };
    float lpGain = 1.0f, bpGain = 0.0f, hpGain = 0.0f;
    float smoothedCutoff = 0.0f;
    BlockRamp typeRamp { 0.0f };
    BlockRamp resoRamp { 0.0f };
    juce::dsp::LookupTableTransform<float> sqrtTable;
};
