/*
 * Waveshaping node: a per-block input gain drives each sample through clipperShape, then the tone
 * filters and a ramped output level. updateParams sets the gain and level targets and steps the
 * tone knobs each block. processShaped calls back into updateParams and shapeBlock through the
 * base.
 */
#include "fx/nodes/Clipper.h"

#include "dsp/GainRamp.h"
#include "dsp/ExpSkew.h"

QvFxNode_Clipper::QvFxNode_Clipper() = default;

void QvFxNode_Clipper::prepare (const juce::dsp::ProcessSpec& spec)
{
    prepareShaperTones (spec, 20.0f, 18000.0f, 60.0f, 19000.0f);
    noderamp::prepare (gainRamp, spec.sampleRate, 0.0005);
    noderamp::prepare (levelRamp, spec.sampleRate, 0.001);
}

float QvFxNode_Clipper::inputGain (float knob, bool modulated)
{
    // Once knob 1 is modulated, the lowest gain rises from 0.03 to 0.1 and the knob is clamped to
    // 0.0001..0.999999 before interpolation.
    const float low = modulated ? 0.1f : 0.03f;
    const float v = modulated ? juce::jlimit (0.0001f, 0.999999f, knob) : knob;
    return expInterpolate (low, 0.999f, v);
}

void QvFxNode_Clipper::updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags,
                                     int numSamples)
{
    const float gain = modulatedKnob (params.knob1, modLaneKnob1, modBlock, modulatedFlags, numSamples, 0.0001f, 0.999999f);
    gainRamp.setTargetValue (inputGain (gain, modulatedFlags[modLaneKnob1]));
    setLevelFromKnob (levelRamp, modBlock, params, modulatedFlags, numSamples, 12.0f, 0.0001f, 0.999999f);
    stepToneKnobs (modBlock, params, modulatedFlags, numSamples, modLaneKnob2);
}

void QvFxNode_Clipper::processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context,
                                              const FxModBlock& modBlock, const FxNodeParams* params,
                                              const bool* modulatedFlags, int numSamples)
{
    processShaped (*this, context, modBlock, params, modulatedFlags, numSamples);
}

void QvFxNode_Clipper::shapeBlock (juce::dsp::AudioBlock<float>& block,
                                   const juce::dsp::ProcessContextReplacing<float>& blockContext, int numSamples)
{
    // The ramp is read once, so the whole block shares one gain value and the ramp advances one
    // step per block.
    const float g = gainRamp.getNextValue();

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto* x = block.getChannelPointer (ch);
        for (int i = 0; i < numSamples; ++i)
            x[i] = clipperShape (g * x[i]);
    }

    // Tones and level follow the shaper, so the level ramp scales the already clipped and filtered
    // signal.
    applyTones (blockContext, numSamples);
    applyRampGain (levelRamp, block);
}
