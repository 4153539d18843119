#pragma once

#include "fx/ShaperNodeBase.h"

// Folding, sine-coloured clipper curve, limited to -1..1. Built on the
// framework's rational sine and exp, whose growth outside -pi..pi gives the
// fold-over its character. Inline, so the block loop over it vectorises.
inline float clipperShape (float d) noexcept
{
    using Fast = juce::dsp::FastMathApproximations;
    const float a = 3.0f * d;
    const float m = std::abs (a);
    const float fastAtan = a * 0.7853982f - (m - 1.0f) * a * (m * 0.0663f + 0.2447f);
    const float w = 1.5f * Fast::exp (-4.0f * d * d);
    const float s1 = Fast::sin (25.132742f * d);
    const float s2 = Fast::sin ((2.0f * d * 3.0f + 3.0f * d) * 3.1415927f);
    const float y = (fastAtan * (1.0f - w) + s1 * w) * 0.7f * 0.6f + s2 * 0.4f;
    return juce::jlimit (-1.0f, 1.0f, y);
}

// Hard clipper: input gain, clipperShape, HP/LP tone filters, output level.
class QvFxNode_Clipper : public QvShaperNodeBase
{
public:
    QvFxNode_Clipper();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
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
