#include "fx/nodes/Comb.h"

#include "fx/DelayNodeParts.h"
#include "dsp/SoftClip.h"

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

    combInput[0] = combInput[1] = 0.0f;
    allpassInput[0] = allpassInput[1] = 0.0f;
}

void QvFxNode_Comb::reset()
{
    lineA.clear();
    lineB.clear();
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
    processSlewSmoother (*slewFollower, followerWork, numSamples);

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

    for (int i = 0; i < numSamples; ++i)
    {
        if (--controlCountdown <= 0)
        {
            controlCountdown = 32;
            combTimeA = 0.01f + 0.015f * followerWork.getSample (0, i);
            combTimeB = 0.01f + 0.015f * followerWork.getSample (1, i);
        }

        for (int j = 0; j < numChannels; ++j)
        {
            const int o = 1 - j;
            const float x = block.getSample (j, i);

            float timeA = combTimeA, timeB = combTimeB;
            float intoA = combInput[j], intoB = allpassInput[j];
            if (crossFeedOn)
            {
                // Channels run in order, so channel 1 takes what channel 0
                // stored this sample and channel 0 what channel 1 stored last.
                timeA = j == 1 ? combTimeA * 1.1f : combTimeA;
                timeB = j == 1 ? combTimeB * 0.9f : combTimeB;
                intoA = combInput[o];
                intoB = allpassInput[o];
            }

            const float tapA = lineA.read (j, timeA);
            lineA.write (j, intoA);
            const float filtered = lowPassStep (lp, j, highPassStep (hp, j, softClipRational (loopGain * tapA)));

            const float tapB = lineB.read (j, timeB);
            lineB.write (j, intoB);

            allpassInput[j] = flushTiny (filtered - g * tapB);
            const float allpass = g * allpassInput[j] + tapB;
            combInput[j] = flushTiny (x + allpass);
            block.setSample (j, i, flushTiny (0.3f * (x + allpass) + allpass));
        }
    }

    flushStates (hp);
    flushStates (lp);
}
