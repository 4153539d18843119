/*
 * Gates the input using a level taken once per sample and shared by all channels, so every channel
 * gets the same gain. When the level reaches the threshold, the gain rises linearly over the
 * attack time. After the level falls, the gain holds at 1 for as many samples as the release
 * lasts, then falls linearly over the release. Threshold and times follow ramps stepped per block,
 * and the output ramp is applied last.
 */
#include "fx/nodes/Gate.h"

#include "dsp/ExpSkew.h"
#include "dsp/GainRamp.h"
#include "fx/nodes/LinkedLevel.h"
#include "dsp/ScopedFlushToZero.h"

QvFxNode_Gate::QvFxNode_Gate() : QvDynamicsNodeBase (0.0f) {}

float QvFxNode_Gate::thresholdLevel (float value)
{
    // Value 0 gives -60 dB (0.001) and 1 gives 0 dB; 0.5 gives 0.5^0.7 ≈ 0.616, that is about -23
    // dB, a gain near 0.070.
    return juce::Decibels::decibelsToGain (std::pow (value, 0.7f) * 60.0f - 60.0f);
}

float QvFxNode_Gate::attackMs (float value) { return expSkew20 (value) * 499.5f + 0.5f; }

float QvFxNode_Gate::releaseMs (float value) { return expSkew20 (value) * 1485.0f + 15.0f; }

void QvFxNode_Gate::computeAttack()
{
    // The gain rises by this much per sample: 10 ms at 48 kHz is 480 samples of about 0.00208
    // each.
    attackStep = 1.0f / (attackMs (attackRamp.getCurrentValue()) * 0.001f * (float) processSpec.sampleRate);
}

void QvFxNode_Gate::computeRelease()
{
    const float length = releaseMs (releaseRamp.getCurrentValue()) * 0.001f * (float) processSpec.sampleRate;
    releaseStep = 1.0f / length;
    // The hold lasts as many samples as the release: 15 ms at 44.1 kHz is 661.5 samples, which
    // rounds to 662.
    holdLength = (int) std::nearbyint (length); // halves to even
}

void QvFxNode_Gate::prepare (const juce::dsp::ProcessSpec& spec)
{
    prepareDynamics (spec);

    thresholdGain = thresholdLevel (thresholdRamp.getCurrentValue());
    computeAttack();
    computeRelease();
    reset();
    firstUpdate = true;
}

void QvFxNode_Gate::reset()
{
    gateGain = 0.0f;
    holdCounter = 0;
    gateState = closed;
}

void QvFxNode_Gate::updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags,
                                  int numSamples)
{
    auto steps = stepControls (modBlock, params, modulatedFlags, numSamples, { 0.0f, 1.0f }, { 0.0f, 1.0f });

    // A new gate starts at its threshold: gliding up from -60 dB one step a
    // block would let quiet input through for most of a second.
    if (firstUpdate)
    {
        thresholdRamp.setCurrentAndTargetValue (thresholdRamp.getTargetValue());
        steps.threshold = true;
        firstUpdate = false;
    }

    if (steps.threshold)
        thresholdGain = thresholdLevel (thresholdRamp.getCurrentValue());
    if (steps.attack)
        computeAttack();
    if (steps.release)
        computeRelease();
}

float QvFxNode_Gate::attackStepGain()
{
    gateGain += attackStep;
    gateState = attacking;

    // Reaching exactly 1.0 keeps the gate attacking; only a step past 1 clamps the gain, opens the
    // gate and starts the hold.
    if (gateGain > 1.0f)
    {
        gateGain = 1.0f;
        gateState = open;
        holdCounter = holdLength;
        return 1.0f;
    }

    return gateGain;
}

float QvFxNode_Gate::releaseStepGain()
{
    gateGain -= releaseStep;

    if (gateGain < 0.0f)
    {
        gateGain = 0.0f;
        gateState = closed;
    }

    return gateGain;
}

void QvFxNode_Gate::processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context,
                                           const FxModBlock& modBlock, const FxNodeParams* params,
                                           const bool* modulatedFlags, int numSamples)
{
    // Decaying filter and envelope states must not turn denormal inside a block.
    const ScopedFlushToZero noDenormals;
    updateParams (modBlock, *params, modulatedFlags, numSamples);

    auto block = context.getOutputBlock().getSubBlock (0, (size_t) numSamples);
    const auto channels = (int) block.getNumChannels();

    const float* level = linkedLevel (block, followerWork, numSamples);

    const float threshold = thresholdGain;

    for (int i = 0; i < numSamples; ++i)
    {
        // Level and threshold are both linear gains, and a level exactly at the threshold counts
        // as above it.
        const bool above = level[i] >= threshold;
        float g = 0.0f;

        // Once started, an attack always runs to fully open. A release interrupted by signal
        // attacks from its current gain, so the gain never jumps.
        switch (gateState)
        {
            case closed:
                g = above ? attackStepGain() : 0.0f;
                break;
            case releasing:
                g = above ? attackStepGain() : releaseStepGain();
                break;
            case attacking:
                g = attackStepGain();
                break;
            default: // open
                if (above)
                {
                    // Every sample above the threshold restarts the full hold.
                    holdCounter = holdLength;
                    g = 1.0f;
                }
                else if (holdCounter >= 1)
                {
                    --holdCounter;
                    g = 1.0f;
                }
                else
                {
                    // When the hold runs out, this same sample takes the first release step.
                    gateState = releasing;
                    g = releaseStepGain();
                }
                break;
        }

        for (int ch = 0; ch < channels; ++ch)
            block.getChannelPointer ((size_t) ch)[i] *= g;
    }

    // Clears a float remainder near zero left by the linear steps.
    if (std::abs (gateGain) <= 1.0e-8f)
        gateGain = 0.0f;

    applyRampGain (outputRamp, block);

    restartIfNonFinite (context.getOutputBlock(), numSamples);
}
