/*
 * Overdrives the signal by scaling it with a ramped drive factor, bending it through a folded sine
 * and renormalising, then running the shared tone filters and the level ramp.
 */
#include "fx/nodes/Drive.h"

#include "dsp/GainRamp.h"

QvFxNode_Drive::QvFxNode_Drive() = default;

void QvFxNode_Drive::prepare (const juce::dsp::ProcessSpec& spec)
{
    prepareShaperTones (spec, 20.0f, 5000.0f, 60.0f, 18000.0f);
    noderamp::prepare (driveRamp, spec.sampleRate, 0.0005);
    noderamp::prepare (levelRamp, spec.sampleRate, 0.001);
}

float QvFxNode_Drive::driveFactor (float knob, bool modulated)
{
    // Plain knob on a decibel law: 0 gives 1 and 0.5 gives about 5.3. Modulated: 0.5 gives 1 + 29
    // x 0.406, about 12.8.
    if (! modulated)
        return std::pow (10.0f, (29.0f * knob) / 20.0f);

    return 1.0f + 29.0f * std::pow (juce::jlimit (0.0f, 1.0f, knob), 1.3f);
}

void QvFxNode_Drive::updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags,
                                   int numSamples)
{
    const float drive = modulatedKnob (params.knob1, modLaneKnob1, modBlock, modulatedFlags, numSamples, 0.0f, 1.0f);
    driveRamp.setTargetValue (driveFactor (drive, modulatedFlags[modLaneKnob1]));
    setLevelFromKnob (levelRamp, modBlock, params, modulatedFlags, numSamples, 24.0f, 0.0f, 1.0f);
    stepToneKnobs (modBlock, params, modulatedFlags, numSamples, modLaneKnob2);
}

void QvFxNode_Drive::processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context,
                                            const FxModBlock& modBlock, const FxNodeParams* params,
                                            const bool* modulatedFlags, int numSamples)
{
    processShaped (*this, context, modBlock, params, modulatedFlags, numSamples);
}

void QvFxNode_Drive::shapeBlock (juce::dsp::AudioBlock<float>& block,
                                 const juce::dsp::ProcessContextReplacing<float>& blockContext, int numSamples)
{
    // Drive 1 gives c of about 0.31. c reaches pi/2 at drive 5, and from there on norm stays at 1.
    const float c = driveRamp.getNextValue() * driveScale;
    const float norm = juce::dsp::FastMathApproximations::sin (juce::jlimit (0.01f, pi * 0.5f, c));

    // Halving first means a small input x comes out near x times c / sin c after the 2 / norm
    // step, which is close to x for small c; once c is pi/2 or more, small signals gain c.
    block.multiplyBy (0.5f).multiplyBy (c);
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto* x = block.getChannelPointer (ch);
        for (int i = 0; i < numSamples; ++i)
            x[i] = foldedSine (x[i]);
    }
    block.multiplyBy ((float) (2.0 / (double) norm));

    // The tone filters run on the shaped signal, and the level ramp is applied last.
    applyTones (blockContext, numSamples);
    applyRampGain (levelRamp, block);
}
