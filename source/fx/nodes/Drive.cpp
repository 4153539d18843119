#include "fx/nodes/Drive.h"

#include "dsp/RampGain.h"

QvFxNode_Drive::QvFxNode_Drive() = default;

void QvFxNode_Drive::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;
    prepareToneFilters (processSpec);

    const double fs = spec.sampleRate;
    noderamp::prepare (driveRamp, fs, 0.0005);
    noderamp::prepare (lpRamp, fs, 0.0005);
    noderamp::prepare (hpRamp, fs, 0.0005);
    noderamp::prepare (levelRamp, fs, 0.001);

    hpToneLow = 20.0f;
    hpToneHigh = noderamp::toneTop (fs, 5000.0f, 20.0f);
    lpToneLow = 60.0f;
    lpToneHigh = noderamp::toneTop (fs, 18000.0f, 60.0f);
    firstUpdate = true;
}

float QvFxNode_Drive::driveFactor (float knob, bool modulated)
{
    if (! modulated)
        return std::pow (10.0f, (29.0f * knob) / 20.0f);

    return 1.0f + 29.0f * std::pow (juce::jlimit (0.0f, 1.0f, knob), 1.3f);
}

void QvFxNode_Drive::updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags,
                                   int numSamples)
{
    const float drive = modulatedKnob (params.knob1, modLaneKnob1, modBlock, modulatedFlags, numSamples, 0.0f, 1.0f);
    driveRamp.setTargetValue (driveFactor (drive, modulatedFlags[modLaneKnob1]));

    hpRamp.setTargetValue (modulatedKnob (params.knob2, modLaneKnob2, modBlock, modulatedFlags, numSamples, 0.0f, 1.0f));
    lpRamp.setTargetValue (modulatedKnob (params.knob3, modLaneKnob3, modBlock, modulatedFlags, numSamples, 0.0f, 1.0f));

    const float level = modulatedKnob (params.knob4, modLaneKnob4, modBlock, modulatedFlags, numSamples, 0.0f, 1.0f);
    levelRamp.setTargetValue (juce::Decibels::decibelsToGain (24.0f * level - 24.0f));

    noderamp::stepTone (hpRamp, *hpToneFilter, hpToneLow, hpToneHigh, firstUpdate);
    noderamp::stepTone (lpRamp, *lpToneFilter, lpToneLow, lpToneHigh, firstUpdate);
    firstUpdate = false;
}

void QvFxNode_Drive::processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context,
                                            const FxModBlock& modBlock, const FxNodeParams* params,
                                            const bool* modulatedFlags, int numSamples)
{
    // Decaying filter and envelope states must not turn denormal inside a block.
    const juce::ScopedNoDenormals noDenormals;
    updateParams (modBlock, *params, modulatedFlags, numSamples);

    auto block = context.getOutputBlock().getSubBlock (0, (size_t) numSamples);
    const juce::dsp::ProcessContextReplacing<float> blockContext (block);

    const float c = driveRamp.getNextValue() * driveScale;
    const float norm = juce::dsp::FastMathApproximations::sin (juce::jlimit (0.01f, pi * 0.5f, c));

    block.multiplyBy (0.5f).multiplyBy (c);
    shaper.process (blockContext);
    block.multiplyBy ((float) (2.0 / (double) norm));

    processHighPass (*hpToneFilter, blockContext, numSamples);
    processLowPass (*lpToneFilter, blockContext, numSamples);
    applyRampGain (levelRamp, block);

    restartIfNonFinite (context.getOutputBlock(), numSamples);
}
