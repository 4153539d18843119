#include "fx/nodes/EnvShape.h"

#include "dsp/GainRamp.h"
#include "dsp/ScopedFlushToZero.h"

QvFxNode_EnvShape::QvFxNode_EnvShape()
{
    updateAttackShape();
    updateSustainShape();
    setFixedCoefficients();
}

void QvFxNode_EnvShape::setFixedCoefficients()
{
    fastRelease = 1.0f - std::pow (10.0f, -3.4f);
    slowAttack = std::pow (10.0f, -1.4f);
    smoothA = 0.982f;
    smoothB = 0.018f;
    smoothC = 0.0f;
    outputFactor = 1.0f;
}

void QvFxNode_EnvShape::updateAttackShape()
{
    const float a = attackRamp.getNextValue();
    const float shaped = a >= 0.5f ? a : 0.99f * a + 0.005f;
    attackShape = shaped;

    if (shaped >= 0.5f)
    {
        attackCoef1 = std::pow (10.0f, -1.5f);
        attackCoef2 = std::pow (10.0f, 1.0f - 5.0f * shaped);
    }
    else
    {
        attackCoef1 = std::pow (10.0f, 5.0f * shaped - 4.0f);
        attackCoef2 = std::pow (10.0f, -1.5f);
    }
}

void QvFxNode_EnvShape::updateSustainShape()
{
    const float s = sustainRamp.getNextValue();
    const float shaped = s >= 0.5f ? s : 0.98f * s + 0.01f;
    sustainShape = shaped;

    if (shaped >= 0.5f)
    {
        sustainRelease3 = 1.0f - std::pow (10.0f, -4.5f);
        sustainRelease4 = 1.0f - std::pow (10.0f, 2.7f * shaped - 5.85f);
    }
    else
    {
        sustainRelease3 = 1.0f - std::pow (10.0f, -3.15f - 2.7f * shaped);
        sustainRelease4 = 1.0f - std::pow (10.0f, -4.5f);
    }
}

void QvFxNode_EnvShape::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;
    noderamp::prepare (outputRamp, spec.sampleRate, 0.001);
    noderamp::prepare (attackRamp, spec.sampleRate, 0.0001);
    noderamp::prepare (sustainRamp, spec.sampleRate, 0.0001);
    // The shapes follow their ramps only while they move, and the ramps have
    // just landed: shaped now, or a prepare in mid-glide left them there.
    updateAttackShape();
    updateSustainShape();
    setFixedCoefficients();
    reset();
}

void QvFxNode_EnvShape::reset()
{
    env1 = env2 = env3 = env4 = 0.0f;
    smoothState[0] = smoothState[1] = 0.0f;
}

void QvFxNode_EnvShape::updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags,
                                      int numSamples)
{
    attackRamp.setTargetValue (modulatedKnob (params.knob1, modLaneKnob1, modBlock, modulatedFlags, numSamples, 0.0f, 1.0f));
    if (attackRamp.isSmoothing())
        updateAttackShape();

    sustainRamp.setTargetValue (modulatedKnob (params.knob2, modLaneKnob2, modBlock, modulatedFlags, numSamples, 0.0f, 1.0f));
    if (sustainRamp.isSmoothing())
        updateSustainShape();

    const float gain = modulatedKnob (params.knob3, modLaneKnob3, modBlock, modulatedFlags, numSamples, 0.00001f, 0.999999f);
    outputRamp.setTargetValue (juce::Decibels::decibelsToGain (gain * 12.0f));
}

void QvFxNode_EnvShape::shapeBlock (juce::dsp::AudioBlock<float>& block, int numSamples)
{
    const int channels = juce::jmin ((int) block.getNumChannels(), 2);
    float* x[2] = { block.getChannelPointer (0), channels > 1 ? block.getChannelPointer (1) : nullptr };

    for (int i = 0; i < numSamples; ++i)
    {
        float in[2] = { 0.0f, 0.0f };
        float z[2] = { 0.0f, 0.0f };

        for (int ch = 0; ch < channels; ++ch)
        {
            in[ch] = x[ch][i];
            float y = smoothA * in[ch] + smoothB * smoothState[ch];
            // The smoother forgets by 0.018 per sample: flush before it reaches
            // denormals in a quiet passage while the envelopes still ring.
            if (std::abs (y) < 1.0e-20f)
                y = 0.0f;
            smoothState[ch] = y;
            z[ch] = smoothC * in[ch] + y;
        }

        // The channels' magnitudes, so opposite channels do not cancel; for
        // channels of one sign this is |L + R| as before.
        const float d = std::abs (in[0]) + std::abs (in[1]);

        env1 = d <= env1 ? env1 * fastRelease : env1 + (d - env1) * attackCoef1;
        env2 = d <= env2 ? env2 * fastRelease : env2 + (d - env2) * attackCoef2;
        env3 = d <= env3 ? env3 * sustainRelease3 : env3 + (d - env3) * slowAttack;
        env4 = d <= env4 ? env4 * sustainRelease4 : env4 + (d - env4) * slowAttack;

        // At -1 the shaped copy cancels the signal; below it would turn the
        // signal over, which loud hits with a soft attack reach.
        float shape = juce::jmax (-1.0f, (env1 - env2) + (env3 - env4));
        if (std::abs (shape) < 1.0e-15f)
            shape = 0.0f; // keeps shape x z out of the denormal range

        for (int ch = 0; ch < channels; ++ch)
            x[ch][i] = (shape * z[ch] + in[ch]) * outputFactor;
    }

    if (env1 < 1.0e-10f)
    {
        env1 = env2 = env3 = env4 = 0.0f;
        smoothState[0] = smoothState[1] = 0.0f;
    }
}

void QvFxNode_EnvShape::processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context,
                                               const FxModBlock& modBlock, const FxNodeParams* params,
                                               const bool* modulatedFlags, int numSamples)
{
    // Decaying filter and envelope states must not turn denormal inside a block.
    const ScopedFlushToZero noDenormals;
    updateParams (modBlock, *params, modulatedFlags, numSamples);

    auto block = context.getOutputBlock().getSubBlock (0, (size_t) numSamples);
    shapeBlock (block, numSamples);
    applyRampGain (outputRamp, block);

    restartIfNonFinite (context.getOutputBlock(), numSamples);
}
