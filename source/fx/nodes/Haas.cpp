/*
 * Delays each of up to two channels by its own time, then applies a per-sample make-up gain shared
 * by the channels. Knob1 and knob2 set base times once per block. Their modulation lanes push
 * per-sample targets toward the 40 ms maximum, the follower smooths those targets, and each
 * channel reads its ring at a fractional delay. prepare flags the next update as the first, so the
 * follower starts at the knob times.
 */
#include "fx/nodes/Haas.h"

#include "fx/DelayNodeParts.h"

#include <cmath>

using namespace delayparts;

QvFxNode_Haas::QvFxNode_Haas() = default;

void QvFxNode_Haas::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;
    prepareRingBuffer (8192);
    prepareFollower (spec, 0.35f, 0.35f);
    // The gain ramp lasts 0.3 ms in whole samples, for example 14 at 48 kHz.
    nodeGain.reset ((int) std::floor ((float) spec.sampleRate * 0.0003f));
    lastDelay[0] = lastDelay[1] = -1.0f;

    // The follower starts again from 0: let the next block set it to the knob times.
    firstUpdate = true;
}

void QvFxNode_Haas::reset()
{
    clearRingBuffer();
}

void QvFxNode_Haas::applyParamsNow (FxNodeParams params)
{
    nodeGain.setCurrentAndTargetValue (params.knob3);
}

void QvFxNode_Haas::processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context,
                                           const FxModBlock& modBlock, const FxNodeParams* params,
                                           const bool* modulatedFlags, int numSamples)
{
    auto block = context.getOutputBlock();
    // Processes no more than the block or the follower buffer holds, whichever is shorter.
    const int n = juce::jmin (numSamples, (int) block.getNumSamples(), (int) followerWork.getNumSamples());
    if (n <= 0)
        return;

    const int numChannels = juce::jmin ((int) block.getNumChannels(), 2);

    updateParams (modBlock, *params, modulatedFlags, n);
    computeDelayTargets (modBlock, modulatedFlags, n);
    renderHaasDelay (block, numChannels, n);

    for (int i = 0; i < n; ++i)
    {
        const float gain = nodeGain.getNextValue();
        for (int c = 0; c < numChannels; ++c)
            block.getChannelPointer ((size_t) c)[i] *= gain;
    }

    restartIfNonFinite (context.getOutputBlock(), numSamples);
}

void QvFxNode_Haas::updateParams (const FxModBlock& modBlock, const FxNodeParams& p, const bool* flags, int numSamples)
{
    // Exactly 0 at knob 0, else 0.5 ms to 40 ms; modulation acts per sample later.
    delayL = p.knob1 > 0.0f ? (maxDelay - 0.0005f) * p.knob1 + 0.0005f : 0.0f;
    delayR = p.knob2 > 0.0f ? (maxDelay - 0.0005f) * p.knob2 + 0.0005f : 0.0f;

    if (firstUpdate)
    {
        // Seeding the follower with the targets skips a glide up from 0 on the first block.
        slewFollower->state[0] = delayL;
        slewFollower->state[1] = delayR;
    }

    const float g = modulatedKnob (p.knob3, modLaneKnob3, modBlock, flags, numSamples, 0.0001f, 0.999999f);
    const float db = g * 12.0f;
    // Knob3 scales from 0 to 12 dB: 0.5 gives 6 dB, about 1.995 times.
    nodeGain.setTargetValue (db > -100.0f ? std::pow (10.0f, db * 0.05f) : 0.0f);

    firstUpdate = false;
}

void QvFxNode_Haas::computeDelayTargets (const FxModBlock& modBlock, const bool* flags, int numSamples)
{
    const float delays[2] = { delayL, delayR };

    for (int c = 0; c < 2; ++c)
    {
        float* work = followerWork.getChannelPointer ((size_t) c);

        // Knob2's flag and lane sit right after knob1's, one for each channel.
        if (flags[modLaneKnob1 + c])
        {
            const float* lane = modBlock.getChannelPointer ((size_t) (modLaneKnob1 + c));
            // Modulation moves the time part of the way toward 40 ms: 20 ms with a lane value of
            // 0.5 gives 30 ms. The clamp keeps every result within 0..40 ms.
            for (int i = 0; i < numSamples; ++i)
                work[i] = juce::jlimit (0.0f, maxDelay, delays[c] + lane[i] * (maxDelay - delays[c]));
        }
        else
        {
            juce::FloatVectorOperations::fill (work, delays[c], numSamples);
        }
    }

    processSlewSmoother (*slewFollower, followerWork, numSamples);
}

void QvFxNode_Haas::renderHaasDelay (juce::dsp::AudioBlock<float>& block, int numChannels, int numSamples)
{
    const float fs = (float) processSpec.sampleRate;

    // 8191 usable slots hold 40 ms up to about 204 kHz; the clamp keeps the
    // read inside the ring beyond that.
    const int maxWhole = ringLastIndex - 1;

    for (int i = 0; i < numSamples; ++i)
    {
        float y[2] = { 0.0f, 0.0f };

        // All channels read before any writes, so each sample's input is stored only after its
        // delayed output has been taken.
        for (int c = 0; c < numChannels; ++c)
        {
            splitDelay (followerWork.getSample (c, i), fs, maxWhole, intDelay[c], delayFrac[c], lastDelay[c]);
            y[c] = readInterpolatedDelay (ringWrite[c], ringBegin[c], intDelay[c], delayFrac[c], ringLastIndex);
        }

        for (int c = 0; c < numChannels; ++c)
        {
            float* x = block.getChannelPointer ((size_t) c);
            *ringWrite[c] = x[i];
            // The write pointer wraps to the start of its ring at the end slot.
            if (++ringWrite[c] == ringLast[c])
                ringWrite[c] = ringBegin[c];
            x[i] = y[c];
        }
    }
}
