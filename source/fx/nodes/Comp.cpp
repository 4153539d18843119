/*
 * Compressor node with a hard knee. prepare and updateParams turn the threshold, attack and
 * release controls into a threshold gain and one-pole coefficients; only the controls that stepped
 * are recomputed. Per sample, a peak envelope follows the linked level, rising at once and
 * decaying at a quarter of the release time. The gain state smooths toward (envelope /
 * threshold)^(1/ratio − 1) and scales every channel, and an output ramp applies make-up gain.
 */
#include "fx/nodes/Comp.h"

#include "dsp/ExpSkew.h"
#include "dsp/GainRamp.h"
#include "fx/nodes/LinkedLevel.h"
#include "dsp/ScopedFlushToZero.h"

QvFxNode_Comp::QvFxNode_Comp() : QvDynamicsNodeBase (1.0f) {}

float QvFxNode_Comp::thresholdLevel (float value)
{
    // Example: value 0.5 gives 0.5^0.7·66 − 60 ≈ −19.4 dB; 0 gives −60 dB and 1 gives +6 dB.
    return juce::Decibels::decibelsToGain (std::pow (value, 0.7f) * 66.0f - 60.0f);
}

float QvFxNode_Comp::attackMs (float value) { return expSkew20 (value) * 99.5f + 0.5f; }

float QvFxNode_Comp::releaseMs (float value) { return expSkew20 (value) * 992.0f + 8.0f; }

float QvFxNode_Comp::timeCoefficient (float seconds) const
{
    // 1.0023935 makes the fast exp land on the time constant the caption shows.
    return juce::dsp::FastMathApproximations::exp (-1.0023935f / (seconds * (float) processSpec.sampleRate));
}

void QvFxNode_Comp::computeAttack()
{
    attackCoef = timeCoefficient (attackMs (attackRamp.getCurrentValue()) * 0.001f);
}

void QvFxNode_Comp::computeRelease()
{
    const float seconds = releaseMs (releaseRamp.getCurrentValue()) * 0.001f;
    releaseCoef = timeCoefficient (seconds);
    // The peak envelope decays four times faster than the gain releases.
    peakReleaseCoef = timeCoefficient (seconds * 0.25f);
}

void QvFxNode_Comp::prepare (const juce::dsp::ProcessSpec& spec)
{
    prepareDynamics (spec);

    thresholdGain = thresholdLevel (thresholdRamp.getCurrentValue());
    thresholdTerm = std::pow (thresholdGain, 1.0f - invRatio);
    computeAttack();
    computeRelease();
    // reset clears the envelope to 0 and the gain to unity, so a prepared node starts
    // uncompressed.
    reset();
}

void QvFxNode_Comp::reset()
{
    peakEnvelope = 0.0f;
    gainState = 1.0f;
}

void QvFxNode_Comp::updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags,
                                  int numSamples)
{
    const auto steps = stepControls (modBlock, params, modulatedFlags, numSamples, { 0.00001f, 0.999999f },
                                     { 0.0001f, 0.99999f });
    if (steps.threshold)
        thresholdGain = thresholdLevel (thresholdRamp.getCurrentValue());

    // The button gives 4:1 off and 16:1 on ("4/1/16/1").
    ratio = params.button1 > 0.0f ? 16.0f : 4.0f;
    invRatio = 1.0f / ratio;
    slope = invRatio - 1.0f;
    // Recomputed every block because the ratio may change even when the threshold has not stepped.
    thresholdTerm = std::pow (thresholdGain, 1.0f - invRatio);

    if (steps.attack)
        computeAttack();
    if (steps.release)
        computeRelease();
}

void QvFxNode_Comp::processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context,
                                           const FxModBlock& modBlock, const FxNodeParams* params,
                                           const bool* modulatedFlags, int numSamples)
{
    // Decaying filter and envelope states must not turn denormal inside a block.
    const ScopedFlushToZero noDenormals;
    updateParams (modBlock, *params, modulatedFlags, numSamples);

    auto block = context.getOutputBlock().getSubBlock (0, (size_t) numSamples);
    const float* level = linkedLevel (block, followerWork, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        float x = level[i];
        // Rises jump straight to the level; falls decay toward it by peakReleaseCoef.
        if (x < peakEnvelope)
            x += (peakEnvelope - x) * peakReleaseCoef;
        peakEnvelope = x;

        // Example: threshold 0.5, envelope 1.0 and 4:1 give 1^−0.75 · 0.5^0.75 ≈ 0.595, so an
        // input peak of 1 leaves at about 0.595, a quarter of the overshoot in the log domain.
        const float target = peakEnvelope <= thresholdGain ? 1.0f : std::pow (peakEnvelope, slope) * thresholdTerm;
        // A falling target means more reduction, so it takes the attack coefficient; a rising
        // target takes release.
        const float c = target < gainState ? attackCoef : releaseCoef;
        gainState = target + (gainState - target) * c;

        for (int ch = 0; ch < (int) block.getNumChannels(); ++ch)
            block.getChannelPointer ((size_t) ch)[i] *= gainState;
    }

    // Zeroes a vanishing envelope so it stays out of the denormal range across blocks.
    if (std::abs (peakEnvelope) <= 1.0e-8f)
        peakEnvelope = 0.0f;

    applyRampGain (outputRamp, block);

    restartIfNonFinite (context.getOutputBlock(), numSamples);
}
