#include "fx/nodes/PingPongDelay.h"

#include "fx/DelayNodeParts.h"
#include "fx/DelaySync.h"
#include "fx/NodeRates.h"
#include "fx/SoftClip.h"

#include <cmath>

using namespace delayparts;

namespace
{
float delayTime (float knob, float syncButton, float bpm)
{
    return syncButton != 0.0f ? juce::jlimit (0.03f, 1.0f, syncDelaySeconds (knob, bpm))
                              : logInterpolate (knob, 0.03f, 1.0f);
}
} // namespace

QvFxNode_PingPongDelay::QvFxNode_PingPongDelay() = default;

void QvFxNode_PingPongDelay::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;
    const float fs = (float) spec.sampleRate;

    prepareRingBuffer ((int) (fs * 1.3f));
    prepareFollower (spec, 0.35f, 0.35f);
    prepareToneFilters (processSpec);

    duckGain.reset ((int) std::floor (fs * 0.001f));
    for (auto* ramp : { &feedbackAmount, &hpTone, &lpTone })
        ramp->reset ((int) std::floor (fs * 0.0005f));

    lpToneLow = 200.0f;
    lpToneHigh = juce::jmax (200.0f, juce::jmin (18000.0f, fs * 0.5f));
    hpToneLow = 25.0f;
    hpToneHigh = 1500.0f;

    lastTime[0] = lastTime[1] = -1.0f;

    // A new spec brings new filters and follower: set them up again from the knobs.
    firstUpdate = true;
}

void QvFxNode_PingPongDelay::reset()
{
    clearRingBuffer();
    hpTone.setCurrentAndTargetValue (hpTone.getTargetValue());
    lpTone.setCurrentAndTargetValue (lpTone.getTargetValue());
    duckGain.setCurrentAndTargetValue (1.0f);
    snapToneFilters();
}

void QvFxNode_PingPongDelay::applyParamsNow (FxNodeParams params)
{
    const bool highPass = params.button4 > 0.0f;
    hpTone.setCurrentAndTargetValue (highPass ? params.knob4 : 0.0f);
    lpTone.setCurrentAndTargetValue (highPass ? 1.0f : params.knob4);
    snapToneFilters();
    duckGain.setCurrentAndTargetValue (0.0f);
    duckGain.setTargetValue (1.0f);
}

void QvFxNode_PingPongDelay::snapToneFilters()
{
    if (hpToneFilter == nullptr || lpToneFilter == nullptr)
        return;

    setToneNormalised (*hpToneFilter, hpTone.getCurrentValue(), hpToneLow, hpToneHigh);
    setToneNormalised (*lpToneFilter, lpTone.getCurrentValue(), lpToneLow, lpToneHigh);
    hpToneFilter->state[0] = hpToneFilter->state[1] = 0.0f;
    lpToneFilter->state[0] = lpToneFilter->state[1] = 0.0f;
}

void QvFxNode_PingPongDelay::processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context,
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

void QvFxNode_PingPongDelay::updateParams (const FxModBlock& modBlock, const FxNodeParams& p, const bool* flags,
                                           int numSamples)
{
    const float ping = delayTime (p.knob1, p.button1, tempoBpm);
    const float pong = delayTime (p.knob2, p.button2, tempoBpm);

    if (ping != leftTime)
    {
        leftTime = ping;
        if (duckGain.getTargetValue() != 0.7f)
            duckGain.setTargetValue (0.7f);
    }

    if (pong != rightTime)
    {
        rightTime = pong;
        if (duckGain.getTargetValue() != 0.7f)
            duckGain.setTargetValue (0.7f);
    }

    if (firstUpdate)
    {
        slewFollower->state[0] = leftTime;
        slewFollower->state[1] = rightTime;
    }

    feedbackAmount.setTargetValue (flags[modLaneKnob3]
                                       ? modulatedKnob (p.knob3, modLaneKnob3, modBlock, flags, numSamples, 0.0001f, 0.999999f)
                                       : juce::jlimit (0.0001f, 0.999999f, p.knob3));

    const float cutoff = flags[modLaneKnob4]
                             ? (p.knob4 + laneMaximum (modBlock, modLaneKnob4, numSamples)) * 0.999899f + 0.0001f
                             : p.knob4;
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

void QvFxNode_PingPongDelay::fillTimeSignals (const FxModBlock& modBlock, const bool* flags, int numSamples)
{
    const float times[2] = { leftTime, rightTime };

    for (int c = 0; c < 2; ++c)
    {
        float* work = followerWork.getChannelPointer ((size_t) c);

        if (flags[modLaneKnob1 + c])
        {
            float* lane = modBlock.getChannelPointer ((size_t) (modLaneKnob1 + c));
            signedSquareInPlace (lane, numSamples, 1.0f);
            for (int i = 0; i < numSamples; ++i)
                work[i] = juce::jlimit (0.03f, 0.999999f, lane[i] + times[c]);
        }
        else
        {
            juce::FloatVectorOperations::fill (work, times[c], numSamples);
        }
    }

    processSlewSmoother (*slewFollower, followerWork, numSamples);
}

void QvFxNode_PingPongDelay::runDelayLoop (juce::dsp::AudioBlock<float>& block, const FxModBlock& modBlock,
                                           const bool* flags, int numChannels, int numSamples, float duck)
{
    const float gain = std::pow (feedbackAmount.getNextValue(), 0.8f) * 1.08f;
    fillTimeSignals (modBlock, flags, numSamples);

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
            splitDelay (followerWork.getSample (j, i), fs, maxWhole, intDelay[j], fracDelay[j], lastTime[j]);
            tap[j] = flushTiny (readInterpolatedDelay (ringWrite[j], ringBegin[j], intDelay[j], fracDelay[j], ringLastIndex));
        }

        if (numChannels == 2)
        {
            fb[0] = softClipRational (gain * tap[1]);
            fb[1] = softClipRational (gain * tap[0]);
        }
        else
        {
            fb[0] = softClipRational (gain * tap[0]);
        }

        for (int j = 0; j < numChannels; ++j)
        {
            float* x = block.getChannelPointer ((size_t) j);
            const float w = lowPassStep (lp, j, highPassStep (hp, j, (x[i] + fb[j]) * duck));
            *ringWrite[j] = flushTiny (w);
            if (++ringWrite[j] == ringLast[j])
                ringWrite[j] = ringBegin[j];
            x[i] = tap[j];
        }
    }

    flushStates (hp);
    flushStates (lp);
}
