#include "fx/nodes/Comb.h"

#include "fx/DelayNodeParts.h"
#include "dsp/SoftClip.h"
#include "dsp/ScopedFlushToZero.h"

#include <cmath>

using namespace delayparts;

QvFxNode_Comb::QvFxNode_Comb() = default;

void QvFxNode_Comb::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;
    const float fs = (float) spec.sampleRate;

    prepareFollower (spec, 0.35f, 0.35f);
    prepareToneFilters (processSpec);
    lineA.prepare (spec.sampleRate, 0.1f);
    lineB.prepare (spec.sampleRate, 0.1f);

    feedbackAmount.reset ((int) std::floor (fs * 0.0004f));
    toneAmount.reset ((int) std::floor (fs * 0.0004f));
    crossFeed.reset ((int) std::floor (fs * 0.3f));
    firstUpdate = true;

    combInput[0] = combInput[1] = 0.0f;
    allpassInput[0] = allpassInput[1] = 0.0f;
}

void QvFxNode_Comb::reset()
{
    QvFxUnitProcBase::reset();
    lineA.clear();
    lineB.clear();
    combInput[0] = combInput[1] = 0.0f;
    allpassInput[0] = allpassInput[1] = 0.0f;
}

void QvFxNode_Comb::applyParamsNow (FxNodeParams params)
{
    feedbackAmount.setCurrentAndTargetValue (params.knob3);
    toneAmount.setCurrentAndTargetValue (params.knob4);
}

void QvFxNode_Comb::processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context,
                                           const FxModBlock& modBlock, const FxNodeParams* params,
                                           const bool* modulatedFlags, int numSamples)
{
    auto block = context.getOutputBlock();
    const int n = juce::jmin (numSamples, (int) block.getNumSamples(), (int) followerWork.getNumSamples());
    if (n <= 0)
        return;

    // The loop's decaying filter states rely on flush-to-zero.
    const ScopedFlushToZero noDenormals;

    auto active = block.getSubBlock (0, (size_t) n);
    const int numChannels = juce::jmin ((int) active.getNumChannels(), 2);

    updateParams (modBlock, *params, modulatedFlags, n);
    active.multiplyBy (0.5f);
    runCombLoop (active, numChannels, n);
    active.multiplyBy (2.0f);

    restartIfNonFinite (context.getOutputBlock(), numSamples);
}

void QvFxNode_Comb::updateParams (const FxModBlock& modBlock, const FxNodeParams& p, const bool* flags, int numSamples)
{
    crossFeedOn = p.button3 > 0.5f;
    crossFeed.setTargetValue (crossFeedOn ? 1.0f : 0.0f);
    // A new comb starts as its button stands.
    if (firstUpdate)
        crossFeed.setCurrentAndTargetValue (crossFeed.getTargetValue());
    firstUpdate = false;

    // Normalised delay values per sample; the follower is not preset, so after
    // construction the times glide up from their minimum.
    const float knobs[2] = { p.knob1, p.knob2 };
    for (int c = 0; c < 2; ++c)
    {
        float* work = followerWork.getChannelPointer ((size_t) c);
        const float* lane = flags[modLaneKnob1 + c] ? modBlock.getChannelPointer ((size_t) (modLaneKnob1 + c)) : nullptr;
        for (int i = 0; i < numSamples; ++i)
            work[i] = juce::jlimit (0.001f, 0.999999f, knobs[c] + (lane != nullptr ? lane[i] : 0.0f));
    }
    processSlewSmoother (*slewFollower, followerWork, numSamples, ! (flags[modLaneKnob1] || flags[modLaneKnob2]));

    feedbackAmount.setTargetValue (modulatedKnob (p.knob3, modLaneKnob3, modBlock, flags, numSamples, 0.001f, 0.9999f));

    const float tone = p.knob4 * 0.79999995f + 0.1f;
    toneAmount.setTargetValue (modulatedKnob (tone, modLaneKnob4, modBlock, flags, numSamples, 0.1f, 0.9f));
}

void QvFxNode_Comb::runCombLoop (juce::dsp::AudioBlock<float>& block, int numChannels, int numSamples)
{
    const float loopGain = std::sqrt (juce::jmax (0.0f, feedbackAmount.getNextValue())) * 0.45f + 0.5f;

    // The band-limiting pair sits at fixed cutoffs. Below 24 kHz sampling 12 kHz
    // lies past Nyquist, where the prewarped one-pole turns unstable: keep the
    // low-pass just under Nyquist there.
    auto& hp = *hpToneFilter;
    auto& lp = *lpToneFilter;
    const float fs = (float) processSpec.sampleRate;
    setToneCutoff (hp, 150.0f);
    setToneCutoff (lp, juce::jmin (12000.0f, fs * 0.49f));

    const float g = toneAmount.getNextValue();
    controlCountdown = 0;

    // Everything the loop carries from sample to sample sits in locals, so
    // the stores into the lines do not force it back to memory.
    const float hpG = hp.g, lpG = lp.g;
    float hpState[2] = { hp.state[0], hp.state[1] }, lpState[2] = { lp.state[0], lp.state[1] };
    float intoComb[2] = { combInput[0], combInput[1] }, intoAllpass[2] = { allpassInput[0], allpassInput[1] };
    float* samples[2] = { block.getChannelPointer (0), block.getChannelPointer ((size_t) juce::jmax (0, numChannels - 1)) };
    const float* times[2] = { followerWork.getChannelPointer (0), followerWork.getChannelPointer (1) };
    float timeA = combTimeA, timeB = combTimeB;
    const bool crossed = crossFeedOn;
    const bool switching = crossFeed.isSmoothing();

    for (int i = 0; i < numSamples; ++i)
    {
        if (--controlCountdown <= 0)
        {
            controlCountdown = 32;
            timeA = 0.01f + 0.015f * times[0][i];
            timeB = 0.01f + 0.015f * times[1][i];
        }

        const float cross = switching ? crossFeed.getNextValue() : 0.0f;

        for (int j = 0; j < numChannels; ++j)
        {
            const int o = 1 - j;
            const float x = samples[j][i];

            float readA = timeA, readB = timeB;
            float intoA = intoComb[j], intoB = intoAllpass[j];
            if (switching)
            {
                // Part way between both loops; at 0 and 1 exactly the one or the other.
                readA = j == 1 ? timeA * (1.0f + (1.1f - 1.0f) * cross) : timeA;
                readB = j == 1 ? timeB * (1.0f + (0.9f - 1.0f) * cross) : timeB;
                intoA = (1.0f - cross) * intoComb[j] + cross * intoComb[o];
                intoB = (1.0f - cross) * intoAllpass[j] + cross * intoAllpass[o];
            }
            else if (crossed)
            {
                // Channels run in order, so channel 1 takes what channel 0
                // stored this sample and channel 0 what channel 1 stored last.
                readA = j == 1 ? timeA * 1.1f : timeA;
                readB = j == 1 ? timeB * 0.9f : timeB;
                intoA = intoComb[o];
                intoB = intoAllpass[o];
            }

            const float tapA = lineA.read (j, readA);
            lineA.write (j, intoA);

            const float z = softClipRational (loopGain * tapA);
            const float filtered = tonePairSample (z, hpState[j], lpState[j], hpG, lpG);

            const float tapB = lineB.read (j, readB);
            lineB.write (j, intoB);

            intoAllpass[j] = filtered - g * tapB;
            const float allpass = g * intoAllpass[j] + tapB;
            intoComb[j] = x + allpass;
            samples[j][i] = 0.3f * (x + allpass) + allpass;
        }
    }

    combTimeA = timeA;
    combTimeB = timeB;
    for (int j = 0; j < 2; ++j)
    {
        hp.state[j] = hpState[j];
        lp.state[j] = lpState[j];
        combInput[j] = intoComb[j];
        allpassInput[j] = intoAllpass[j];
    }

    flushStates (hp);
    flushStates (lp);
}
