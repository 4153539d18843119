/*
 * Runs the plate reverb each block. Modulated, clamped knob values set pre-delay, decay, high
 * damping and output gain. The block is scaled down by 4, passed in place through the diffuser and
 * then the tank, scaled back up, and given the ramped gain.
 */
#include "fx/nodes/Reverb.h"

#include "dsp/GainRamp.h"
#include "dsp/ScopedFlushToZero.h"

QvFxNode_Reverb::QvFxNode_Reverb() = default;

float QvFxNode_Reverb::dampingAmount (float value)
{
    // Computes (8^(1−v) − 1)/7 with a fast exp approximation: v 0 gives 1, 0.5 gives about 0.26,
    // and 1 gives 0.
    return (juce::dsp::FastMathApproximations::exp ((1.0f - value) * std::log (8.0f)) - 1.0f) / 7.0f;
}

void QvFxNode_Reverb::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;
    diffuser.prepare (spec);
    tank.prepare (spec);
    noderamp::prepare (outputGain, spec.sampleRate, 0.001);
    // Clears both stages after sizing them, so processing starts from silence.
    reset();
}

void QvFxNode_Reverb::reset()
{
    diffuser.reset();
    tank.reset();
}

void QvFxNode_Reverb::updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags,
                                    int numSamples)
{
    auto knob = [&] (float value, int lane)
    { return modulatedKnob (value, lane, modBlock, modulatedFlags, numSamples, 0.0001f, 0.9999f); };

    diffuser.setPreDelay (knob (params.knob1, modLaneKnob1));
    tank.setDecay (knob (params.knob2, modLaneKnob2));
    tank.setHighDamping (dampingAmount (knob (params.knob3, modLaneKnob3)));
    outputGain.setTargetValue (juce::Decibels::decibelsToGain (12.0f * knob (params.knob4, modLaneKnob4)));
}

void QvFxNode_Reverb::applyParamsNow (FxNodeParams params)
{
    diffuser.setPreDelay (params.knob1);
    tank.setDecay (params.knob2);
    tank.setHighDamping (dampingAmount (params.knob3));
    // Unlike updateParams, the knobs are used raw, with no modulation or clamp, and the gain jumps
    // to its value instead of ramping.
    outputGain.setCurrentAndTargetValue (juce::Decibels::decibelsToGain (12.0f * params.knob4));
}

void QvFxNode_Reverb::processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context,
                                             const FxModBlock& modBlock, const FxNodeParams* params,
                                             const bool* modulatedFlags, int numSamples)
{
    // Decaying filter and envelope states must not turn denormal inside a block.
    const ScopedFlushToZero noDenormals;
    updateParams (modBlock, *params, modulatedFlags, numSamples);

    auto block = context.getOutputBlock().getSubBlock (0, (size_t) numSamples);
    const juce::dsp::ProcessContextReplacing<float> blockContext (block);

    // Net level through the two stages is unchanged by this pair; the output ramp alone sets the
    // gain.
    block.multiplyBy (0.25f);
    diffuser.process (blockContext);
    tank.process (blockContext);
    block.multiplyBy (4.0f);
    applyRampGain (outputGain, block);

    restartIfNonFinite (context.getOutputBlock(), numSamples);
}
