#include "fx/nodes/SimpleDelay.h"

#include "fx/DelayNodeParts.h"
#include "fx/DelaySync.h"
#include "fx/NodeRates.h"
#include "fx/SoftClip.h"

#include <cmath>

using namespace delayparts;

QvFxNode_SimpleDelay::QvFxNode_SimpleDelay() = default;

void QvFxNode_SimpleDelay::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;
    const float fs = (float) spec.sampleRate;

    // The right time reaches 1.3 s; the interpolated read needs that delay
    // plus one more sample inside the circular line, hence the extra slots.
    prepareRingBuffer ((int) (fs * 1.3f) + 3);
    prepareFollower (spec, 0.35f, 0.35f);
    prepareToneFilters (processSpec);

    duckGain.reset ((int) std::floor (fs * 0.001f));
    for (auto* ramp : { &feedbackAmount, &crossFeed, &hpTone, &lpTone })
        ramp->reset ((int) std::floor (fs * 0.0005f));

    lpToneLow = 250.0f;
    lpToneHigh = juce::jmax (250.0f, juce::jmin (17000.0f, fs * 0.5f));
    hpToneLow = 25.0f;
    hpToneHigh = 1500.0f;

    lastTime[0] = lastTime[1] = -1.0f;

    // A new spec brings new filters and follower: set them up again from the knobs.
    firstUpdate = true;
}

void QvFxNode_SimpleDelay::reset()
{
    clearRingBuffer();
    hpTone.setCurrentAndTargetValue (hpTone.getTargetValue());
    lpTone.setCurrentAndTargetValue (lpTone.getTargetValue());
    duckGain.setCurrentAndTargetValue (1.0f);
    snapToneFilters();
}

void QvFxNode_SimpleDelay::applyParamsNow (FxNodeParams params)
{
    const bool highPass = params.button4 > 0.0f;
    hpTone.setCurrentAndTargetValue (highPass ? params.knob4 : 0.0f);
    lpTone.setCurrentAndTargetValue (highPass ? 1.0f : params.knob4);
    snapToneFilters();
    duckGain.setCurrentAndTargetValue (0.0f);
    duckGain.setTargetValue (1.0f);
}

void QvFxNode_SimpleDelay::snapToneFilters()
{
    if (hpToneFilter == nullptr || lpToneFilter == nullptr)
        return;

    setToneNormalised (*hpToneFilter, hpTone.getCurrentValue(), hpToneLow, hpToneHigh);
    setToneNormalised (*lpToneFilter, lpTone.getCurrentValue(), lpToneLow, lpToneHigh);
    hpToneFilter->state[0] = hpToneFilter->state[1] = 0.0f;
    lpToneFilter->state[0] = lpToneFilter->state[1] = 0.0f;
}

void QvFxNode_SimpleDelay::processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context,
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
    active.multiplyBy (0.25f);

    const float duck = duckGain.getNextValue();
    if (! duckGain.isSmoothing() && duckGain.getTargetValue() != 1.0f)
        duckGain.setTargetValue (1.0f);

    runDelayLoop (active, modBlock, modulatedFlags, numChannels, n, duck);
    active.multiplyBy (4.0f);
}

void QvFxNode_SimpleDelay::updateParams (const FxModBlock& modBlock, const FxNodeParams& p, const bool* flags,
                                         int numSamples)
{
    const bool sync = p.button1 != 0.0f;
    const float time = sync ? juce::jlimit (0.03f, 1.0f, syncDelaySeconds (p.knob1, tempoBpm))
                            : logInterpolate (p.knob1, 0.03f, 1.0f);

    auxFlag = p.knob2 != 0.5f;
    const float offset = p.knob2 > 0.5f ? 1.0f + 0.29999995f * std::pow (2.0f * p.knob2 - 1.0f, 3.0f)
                                        : 0.7f + 0.3f * std::pow (2.0f * p.knob2, 0.3333f);

    if (time != leftTime)
    {
        leftTime = time;
        if (duckGain.getTargetValue() != 0.7f)
            duckGain.setTargetValue (0.7f);
    }

    if (time * offset != rightTime)
    {
        rightTime = time * offset;
        if (duckGain.getTargetValue() != 0.7f)
            duckGain.setTargetValue (0.7f);
    }

    if (firstUpdate)
    {
        slewFollower->state[0] = leftTime;
        slewFollower->state[1] = rightTime;
    }

    crossFeed.setTargetValue (p.button3);

    feedbackAmount.setTargetValue (flags[modLaneKnob3]
                                       ? modulatedKnob (p.knob3, modLaneKnob3, modBlock, flags, numSamples, 0.0001f, 0.9999f)
                                       : juce::jlimit (0.01f, 1.0f, p.knob3));

    // Unclamped here: the tone ramp's value is clamped where it tunes the filter.
    const float cutoff = p.knob4 + (flags[modLaneKnob4] ? laneMaximum (modBlock, modLaneKnob4, numSamples) : 0.0f);
    if (p.button4 != 0.0f)
    {
        lpTone.setTargetValue (1.0f);
        hpTone.setTargetValue (cutoff);
    }
    else
    {
        hpTone.setTargetValue (0.0f);
        lpTone.setTargetValue (cutoff);
    }

    stepToneRamp (*hpToneFilter, hpTone, hpToneLow, hpToneHigh, firstUpdate);
    stepToneRamp (*lpToneFilter, lpTone, lpToneLow, lpToneHigh, firstUpdate);
    firstUpdate = false;
}

void QvFxNode_SimpleDelay::fillTimeSignals (const FxModBlock& modBlock, const bool* flags, int numSamples)
{
    float* work0 = followerWork.getChannelPointer (0);
    float* work1 = followerWork.getChannelPointer (1);
    const float* rightSource = nullptr;

    if (flags[modLaneKnob2])
    {
        float* lane = modBlock.getChannelPointer (modLaneKnob2);
        float* scratch = modBlock.getChannelPointer (modLaneScratch);
        signedSquareInPlace (lane, numSamples, 0.3f);
        for (int i = 0; i < numSamples; ++i)
        {
            lane[i] = juce::jlimit (0.03f, 0.999999f, lane[i] + rightTime);
            scratch[i] = lane[i];
        }
        rightSource = scratch;
        auxFlag = true;
    }

    if (! flags[modLaneKnob1])
    {
        juce::FloatVectorOperations::fill (work0, leftTime, numSamples);
        if (rightSource != nullptr)
            juce::FloatVectorOperations::copy (work1, rightSource, numSamples);
        else
            juce::FloatVectorOperations::fill (work1, rightTime, numSamples);
    }
    else
    {
        float* lane = modBlock.getChannelPointer (modLaneKnob1);
        signedSquareInPlace (lane, numSamples, 1.0f);
        for (int i = 0; i < numSamples; ++i)
        {
            work0[i] = juce::jlimit (0.03f, 0.999999f, lane[i] + leftTime);
            work1[i] = juce::jlimit (0.03f, 0.999999f, lane[i] + (rightSource != nullptr ? rightSource[i] : rightTime));
        }
    }

    processSlewSmoother (*slewFollower, followerWork, numSamples);
}

void QvFxNode_SimpleDelay::runDelayLoop (juce::dsp::AudioBlock<float>& block, const FxModBlock& modBlock,
                                         const bool* flags, int numChannels, int numSamples, float duck)
{
    const float gain = std::pow (feedbackAmount.getNextValue(), 0.8f) * 1.08f;
    fillTimeSignals (modBlock, flags, numSamples);
    const float cross = crossFeed.getNextValue();

    const float fs = (float) processSpec.sampleRate;
    const int maxWhole = ringLastIndex - 1;
    auto& hp = *hpToneFilter;
    auto& lp = *lpToneFilter;

    for (int i = 0; i < numSamples; ++i)
    {
        float tap[2] = { 0.0f, 0.0f };
        float fb[2] = { 0.0f, 0.0f };

        for (int j = 0; j < numChannels; ++j)
        {
            const float t = followerWork.getSample (auxFlag ? j : 0, i);
            splitDelay (t, fs, maxWhole, intDelay[j], fracDelay[j], lastTime[j]);
            tap[j] = flushTiny (readInterpolatedDelay (ringWrite[j], ringBegin[j], intDelay[j], fracDelay[j], ringLastIndex));
        }

        if (numChannels == 2)
        {
            fb[0] = softClipRational (gain * ((1.0f - cross) * tap[0] + cross * tap[1]));
            fb[1] = softClipRational (gain * ((1.0f - cross) * tap[1] + cross * tap[0]));
        }
        else
        {
            fb[0] = softClipRational (gain * tap[0]);
        }

        for (int j = 0; j < numChannels; ++j)
        {
            float* x = block.getChannelPointer ((size_t) j);
            float w = (x[i] + fb[j]) * duck;
            w = lowPassStep (lp, j, highPassStep (hp, j, w));
            *ringWrite[j] = flushTiny (w);
            if (++ringWrite[j] == ringLast[j])
                ringWrite[j] = ringBegin[j];
            x[i] = tap[j];
        }
    }

    flushStates (hp);
    flushStates (lp);
}
