#pragma once

#include "fx/ShaperNodeBase.h"

// Folding, sine-coloured clipper curve, limited to -1..1. Built on the
// framework's rational sine and exp, whose growth outside -pi..pi gives the
// fold-over its character.
float clipperShape (float d) noexcept;

// Hard clipper: input gain, clipperShape, HP/LP tone filters, output level.
class QvFxNode_Clipper : public QvShaperNodeBase
{
public:
    QvFxNode_Clipper();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override {}
    void processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context, const FxModBlock& modBlock,
                                const FxNodeParams* params, const bool* modulatedFlags, int numSamples) override;

    // Input gain for a knob value: 0.03..0.999 plain, 0.1..0.999 once a
    // modulation slot is active.
    static float inputGain (float knob, bool modulated);

private:
    friend class QvShaperNodeBase;

    void updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags, int numSamples);
    void shapeBlock (juce::dsp::AudioBlock<float>& block, const juce::dsp::ProcessContextReplacing<float>& blockContext,
                     int numSamples);

    NodeRamp gainRamp { 0.0f };
    NodeRamp levelRamp { 1.0f };
};
