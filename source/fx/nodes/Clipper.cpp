#include "fx/nodes/Clipper.h"

#include "dsp/RampGain.h"

namespace
{
float fastAtan (float a) noexcept
{
    const float m = std::abs (a);
    return a * 0.7853982f - (m - 1.0f) * a * (m * 0.0663f + 0.2447f);
}
} // namespace

float clipperShape (float d) noexcept
{
    using Fast = juce::dsp::FastMathApproximations;
    const float a = 3.0f * d;
    const float w = 1.5f * Fast::exp (-4.0f * d * d);
    const float s1 = Fast::sin (25.132742f * d);
    const float s2 = Fast::sin ((2.0f * d * 3.0f + 3.0f * d) * 3.1415927f);
    const float y = (fastAtan (a) * (1.0f - w) + s1 * w) * 0.7f * 0.6f + s2 * 0.4f;
    return juce::jlimit (-1.0f, 1.0f, y);
}

QvFxNode_Clipper::QvFxNode_Clipper() = default;

void QvFxNode_Clipper::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;
    prepareToneFilters (processSpec);

    const double fs = spec.sampleRate;
    noderamp::prepare (gainRamp, fs, 0.0005);
    noderamp::prepare (hpRamp, fs, 0.0005);
    noderamp::prepare (lpRamp, fs, 0.0005);
    noderamp::prepare (levelRamp, fs, 0.001);

    hpToneLow = 20.0f;
    hpToneHigh = noderamp::toneTop (fs, 18000.0f, 20.0f);
    lpToneLow = 60.0f;
    lpToneHigh = noderamp::toneTop (fs, 19000.0f, 60.0f);
    firstUpdate = true;
}

float QvFxNode_Clipper::inputGain (float knob, bool modulated)
{
    const float low = modulated ? 0.1f : 0.03f;
    const float v = modulated ? juce::jlimit (0.0001f, 0.999999f, knob) : knob;
    return std::exp (std::log (low) + (std::log (0.999f) - std::log (low)) * v);
}

void QvFxNode_Clipper::updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags,
                                     int numSamples)
{
    const float gain = modulatedKnob (params.knob1, modLaneKnob1, modBlock, modulatedFlags, numSamples, 0.0001f, 0.999999f);
    gainRamp.setTargetValue (inputGain (gain, modulatedFlags[modLaneKnob1]));

    hpRamp.setTargetValue (modulatedKnob (params.knob2, modLaneKnob2, modBlock, modulatedFlags, numSamples, 0.0f, 1.0f));
    lpRamp.setTargetValue (modulatedKnob (params.knob3, modLaneKnob3, modBlock, modulatedFlags, numSamples, 0.0f, 1.0f));

    const float level = modulatedKnob (params.knob4, modLaneKnob4, modBlock, modulatedFlags, numSamples, 0.0001f, 0.999999f);
    levelRamp.setTargetValue (juce::Decibels::decibelsToGain (12.0f * level - 12.0f));

    noderamp::stepTone (hpRamp, *hpToneFilter, hpToneLow, hpToneHigh, firstUpdate);
    noderamp::stepTone (lpRamp, *lpToneFilter, lpToneLow, lpToneHigh, firstUpdate);
    firstUpdate = false;
}

void QvFxNode_Clipper::processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context,
                                              const FxModBlock& modBlock, const FxNodeParams* params,
                                              const bool* modulatedFlags, int numSamples)
{
    // Decaying filter and envelope states must not turn denormal inside a block.
    const juce::ScopedNoDenormals noDenormals;
    updateParams (modBlock, *params, modulatedFlags, numSamples);

    auto block = context.getOutputBlock().getSubBlock (0, (size_t) numSamples);
    const juce::dsp::ProcessContextReplacing<float> blockContext (block);
    const float g = gainRamp.getNextValue();

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto* x = block.getChannelPointer (ch);
        for (int i = 0; i < numSamples; ++i)
            x[i] = clipperShape (g * x[i]);
    }

    processHighPass (*hpToneFilter, blockContext, numSamples);
    processLowPass (*lpToneFilter, blockContext, numSamples);
    applyRampGain (levelRamp, block);

    restartIfNonFinite (context.getOutputBlock(), numSamples);
}
