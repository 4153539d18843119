/*
 * Runs a high-pass and then a low-pass over the block and applies a 0 to 12 dB make-up gain. Knob1
 * and knob2 set ramp targets once per block, and stepToneRamp moves each filter along its
 * frequency range toward them. prepare sets the ranges and tunes both filters before the first
 * block.
 */
#include "fx/nodes/HpLp.h"

#include "dsp/GainRamp.h"
#include "dsp/ScopedFlushToZero.h"

QvFxNode_HpLp::QvFxNode_HpLp() = default;

void QvFxNode_HpLp::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;
    prepareToneFilters (processSpec);

    snapRamp (lpTone, spec.sampleRate, 0.0005);
    snapRamp (hpTone, spec.sampleRate, 0.0005);
    snapRamp (nodeGain, spec.sampleRate, 0.001);

    // The tops are half the rate, but no more than 18 kHz: 44.1 kHz gives 18 kHz and 32 kHz gives
    // 16 kHz. The jmax keeps each top at or above its bottom even at very low rates.
    const float h = juce::jmin ((float) spec.sampleRate * 0.5f, 18000.0f);
    lpToneLow = 60.0f;
    hpToneLow = 20.0f;
    lpToneHigh = juce::jmax (h, 60.0f);
    hpToneHigh = juce::jmax (h, 20.0f);

    tuneToneFilter (*hpToneFilter, hpTone.getTargetValue(), hpToneLow, hpToneHigh);
    tuneToneFilter (*lpToneFilter, lpTone.getTargetValue(), lpToneLow, lpToneHigh);
    firstUpdate = true;
}

void QvFxNode_HpLp::reset()
{
    // Either filter is skipped while its pointer is null.
    if (hpToneFilter != nullptr)
        clearToneStates (*hpToneFilter);

    if (lpToneFilter != nullptr)
        clearToneStates (*lpToneFilter);
}

void QvFxNode_HpLp::updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags,
                                  int numSamples)
{
    hpTone.setTargetValue (modulatedKnob (params.knob1, modLaneKnob1, modBlock, modulatedFlags, numSamples, 0.00001f, 0.999999f));
    lpTone.setTargetValue (modulatedKnob (params.knob2, modLaneKnob2, modBlock, modulatedFlags, numSamples, 0.00001f, 0.999999f));

    const float gain = modulatedKnob (params.knob3, modLaneKnob3, modBlock, modulatedFlags, numSamples, 0.0f, 1.0f);
    nodeGain.setTargetValue (juce::Decibels::decibelsToGain (gain * 12.0f, -100.0f));

    // stepToneRamp sees firstUpdate set only on the first block after prepare.
    stepToneRamp (hpTone, *hpToneFilter, hpToneLow, hpToneHigh, firstUpdate);
    stepToneRamp (lpTone, *lpToneFilter, lpToneLow, lpToneHigh, firstUpdate);
    firstUpdate = false;
}

void QvFxNode_HpLp::processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context,
                                           const FxModBlock& modBlock, const FxNodeParams* params,
                                           const bool* modulatedFlags, int numSamples)
{
    // Nothing runs until the high-pass filter exists and there are samples to process.
    if (hpToneFilter == nullptr || numSamples <= 0)
        return;

    // The tone filters' decaying states rely on flush-to-zero.
    const ScopedFlushToZero noDenormals;

    updateParams (modBlock, *params, modulatedFlags, numSamples);

    processHighThenLowPass (*hpToneFilter, *lpToneFilter, context, numSamples);
    applyRampGain (nodeGain, context.getOutputBlock().getSubBlock (0, (size_t) numSamples));

    restartIfNonFinite (context.getOutputBlock(), numSamples);
}

void QvFxNode_HpLp::applyParamsNow (FxNodeParams params)
{
    hpTone.setCurrentAndTargetValue (params.knob1);
    lpTone.setCurrentAndTargetValue (params.knob2);
    nodeGain.setCurrentAndTargetValue (juce::Decibels::decibelsToGain (params.knob3 * 12.0f, -100.0f));

    // The filters retune at once to the knob values, not through the ramps.
    if (hpToneFilter != nullptr)
    {
        tuneToneFilter (*hpToneFilter, params.knob1, hpToneLow, hpToneHigh);
        tuneToneFilter (*lpToneFilter, params.knob2, lpToneLow, lpToneHigh);
    }
}
