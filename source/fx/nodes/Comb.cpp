#include "fx/nodes/Comb.h"

#include "fx/DelayNodeParts.h"
#include "dsp/SoftClip.h"
#include "dsp/ScopedFlushToZero.h"

#include <cmath>

using namespace delayparts;

namespace
{
// Long enough that the fade between two tunings is not heard as a click,
// short against the loop's ring-down.
constexpr float delayFadeSeconds = 0.05f;

// Delay in seconds of a normalised delay value.
float combSeconds (float normalised) noexcept
{
    return 0.01f + 0.015f * normalised;
}
} // namespace

void QvFxNode_Comb::DelayFade::start (float target) noexcept
{
    next = target;
    toNext = 0.0f;
    fading = true;
}

void QvFxNode_Comb::DelayFade::land() noexcept
{
    if (fading)
        heard = next;
    toNext = 0.0f;
    fading = false;
}

QvFxNode_Comb::QvFxNode_Comb() = default;

void QvFxNode_Comb::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;
    const float fs = (float) spec.sampleRate;

    prepareFollower (spec, 0.35f, 0.35f);
    prepareToneFilters (processSpec);
    lineA.prepare (spec.sampleRate, 0.1f);
    lineB.prepare (spec.sampleRate, 0.1f);
    lineBOutput.prepare (spec.sampleRate, 0.1f);

    feedbackAmount.reset ((int) std::floor (fs * 0.0004f));
    toneAmount.reset ((int) std::floor (fs * 0.0004f));
    crossFeed.reset ((int) std::floor (fs * 0.3f));
    firstUpdate = true;

    // Like the follower, the lines start at their shortest time.
    fadeStep = 1.0f / juce::jmax (1.0f, std::floor (fs * delayFadeSeconds));
    for (auto& fade : delayFades)
        fade = {};
    followerLast[0] = followerLast[1] = 0.0f;
    delayModulated[0] = delayModulated[1] = false;

    combInput[0] = combInput[1] = 0.0f;
    allpassInput[0] = allpassInput[1] = 0.0f;
    allpassOutput[0] = allpassOutput[1] = 0.0f;
}

void QvFxNode_Comb::reset()
{
    QvFxUnitProcBase::reset();
    lineA.clear();
    lineB.clear();
    lineBOutput.clear();
    combInput[0] = combInput[1] = 0.0f;
    allpassInput[0] = allpassInput[1] = 0.0f;
    allpassOutput[0] = allpassOutput[1] = 0.0f;

    // Silent lines leave nothing to fade between.
    for (auto& fade : delayFades)
        fade.land();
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

        // A modulation that sets in glides from where the line is heard.
        if (lane != nullptr && ! delayModulated[c])
            slewFollower->state[c] = delayFades[c].fading ? delayFades[c].next : delayFades[c].heard;

        delayModulated[c] = lane != nullptr;
        delayKnob[c] = work[0];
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

    // The allpass coefficient steps once per block: it slides there from the
    // last block's over the block, so no step shows at the block edge.
    const float lastTone = toneAmount.getCurrentValue();
    const float tone = toneAmount.getNextValue();
    const bool toneGliding = tone != lastTone;
    const float toneSlide = 1.0f / (float) numSamples;
    float g = tone;
    controlCountdown = 0;

    // Everything the loop carries from sample to sample sits in locals, so
    // the stores into the lines do not force it back to memory.
    const float hpG = hp.g, lpG = lp.g;
    float hpState[2] = { hp.state[0], hp.state[1] }, lpState[2] = { lp.state[0], lp.state[1] };
    float intoComb[2] = { combInput[0], combInput[1] }, intoAllpass[2] = { allpassInput[0], allpassInput[1] };
    float outOfAllpass[2] = { allpassOutput[0], allpassOutput[1] };
    float* samples[2] = { block.getChannelPointer (0), block.getChannelPointer ((size_t) juce::jmax (0, numChannels - 1)) };
    const float* times[2] = { followerWork.getChannelPointer (0), followerWork.getChannelPointer (1) };
    float timeA = combTimeA, timeB = combTimeB;
    float nextA = combSeconds (delayFades[0].next), nextB = combSeconds (delayFades[1].next);
    const bool crossed = crossFeedOn;
    const bool switching = crossFeed.isSmoothing();
    auto& [fadeA, fadeB] = delayFades;
    float cross = 0.0f;

    // A line read at its time, or part way to the time it fades to.
    auto readFaded = [] (NodeDelayLine& line, int j, const DelayFade& fade, float now, float next, float scale)
    {
        const float present = line.read (j, now * scale);
        return fade.fading ? present + fade.toNext * (line.read (j, next * scale) - present) : present;
    };

    // With XFB channel 1 reads its lines detuned. While XFB switches it fades
    // between its plain and detuned reads: gliding the detune would sweep its
    // resonances.
    auto readLine = [&] (NodeDelayLine& line, int j, const DelayFade& fade, float now, float next, float detune)
    {
        if (j == 0 || ! (switching || crossed))
            return readFaded (line, j, fade, now, next, 1.0f);
        if (! switching)
            return readFaded (line, j, fade, now, next, detune);

        const float plain = readFaded (line, j, fade, now, next, 1.0f);
        return plain + cross * (readFaded (line, j, fade, now, next, detune) - plain);
    };

    // What channel j writes into its lines: its own values of the last
    // sample, or with XFB the other channel's, part way while it switches.
    // Channels run in order, so channel 1 takes what channel 0 stored this
    // sample and channel 0 what channel 1 stored last.
    auto source = [&] (const float* values, int j)
    {
        const int o = 1 - j;
        if (switching)
            return (1.0f - cross) * values[j] + cross * values[o];
        return crossed ? values[o] : values[j];
    };

    for (int i = 0; i < numSamples; ++i)
    {
        if (--controlCountdown <= 0)
        {
            controlCountdown = 32;

            for (int c = 0; c < 2; ++c)
            {
                auto& fade = delayFades[c];
                const float value = times[c][i];

                if (fade.fading)
                {
                    // A modulation that sets in mid-fade glides the time faded to.
                    if (delayModulated[c])
                        fade.next = value;
                }
                else if (delayModulated[c])
                {
                    fade.heard = value;
                }
                else
                {
                    // Straight to the knob while the follower glides; once it
                    // stands (it stalls short of the knob by its float
                    // resolution), on to where it stands, so the settled time
                    // is the follower's as ever.
                    const bool followerStands = value == (i > 0 ? times[c][i - 1] : followerLast[c]);
                    const float target = followerStands ? value : delayKnob[c];
                    if (target != fade.heard)
                        fade.start (target);
                }
            }

            timeA = combSeconds (fadeA.heard);
            timeB = combSeconds (fadeB.heard);
            nextA = combSeconds (fadeA.next);
            nextB = combSeconds (fadeB.next);
        }

        for (auto* fade : { &fadeA, &fadeB })
        {
            if (! fade->fading)
                continue;

            fade->toNext += fadeStep;
            if (fade->toNext >= 1.0f)
            {
                fade->land();
                timeA = combSeconds (fadeA.heard);
                timeB = combSeconds (fadeB.heard);
            }
        }

        cross = switching ? crossFeed.getNextValue() : 0.0f;
        if (toneGliding)
            g = lastTone + (tone - lastTone) * ((float) (i + 1) * toneSlide);

        for (int j = 0; j < numChannels; ++j)
        {
            const float x = samples[j][i];

            const float tapA = readLine (lineA, j, fadeA, timeA, nextA, 1.1f);
            const float pastIn = readLine (lineB, j, fadeB, timeB, nextB, 0.9f);
            const float pastOut = readLine (lineBOutput, j, fadeB, timeB, nextB, 0.9f);
            lineA.write (j, source (intoComb, j));
            lineB.write (j, source (intoAllpass, j));
            lineBOutput.write (j, source (outOfAllpass, j));

            const float z = softClipRational (loopGain * tapA);
            const float filtered = tonePairSample (z, hpState[j], lpState[j], hpG, lpG);

            // The allpass from its own past input and output: no state holds
            // more than the signal does, so a moving coefficient moves only
            // the phase. (Kept as input minus g times the delayed state, the
            // state reaches 1 / (1 - g) times the input and a falling g
            // spills it as a swell.)
            const float allpass = g * filtered + pastIn - g * pastOut;
            intoAllpass[j] = filtered;
            outOfAllpass[j] = allpass;
            intoComb[j] = x + allpass;
            samples[j][i] = 0.3f * (x + allpass) + allpass;
        }
    }

    combTimeA = timeA;
    combTimeB = timeB;
    followerLast[0] = times[0][numSamples - 1];
    followerLast[1] = times[1][numSamples - 1];
    for (int j = 0; j < 2; ++j)
    {
        hp.state[j] = hpState[j];
        lp.state[j] = lpState[j];
        combInput[j] = intoComb[j];
        allpassInput[j] = intoAllpass[j];
        allpassOutput[j] = outOfAllpass[j];
    }

    flushStates (hp);
    flushStates (lp);
}
