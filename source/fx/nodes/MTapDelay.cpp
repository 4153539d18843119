/*
 * Runs the multi-tap delay. updateParams sets the delay times, the tap spacing target, feedback
 * and tone. runDelayLoop takes per-sample delay times from followerWork and passes each sample
 * through four lines in series, delayed by d·h³, d·h², d·h and d. It crossfades between spacings
 * when the spacing changes. The fourth tap is fed back into the first line through the saturator
 * and tone filter, and the block is replaced by the weighted first three taps.
 */
#include "fx/nodes/MTapDelay.h"

#include "fx/DelayNodeParts.h"
#include "dsp/SoftClip.h"

#include <cmath>

using namespace delayparts;

QvFxNode_MTapDelay::QvFxNode_MTapDelay() : QvDelayNodeBase (4.1f) {}

void QvFxNode_MTapDelay::prepare (const juce::dsp::ProcessSpec& spec)
{
    prepareDelayNode (spec, 300.0f, 18000.0f, 160.0f);
    // The spacing crossfade lasts 50 ms, for example 2400 steps at 48 kHz.
    spreadFade.reset ((int) std::floor ((float) spec.sampleRate * 0.05f));
    spreadFade.setCurrentAndTargetValue (0.0f);
    spreadNext = spreadNow;

    // New lines start empty, like the follower and filters.
    for (auto& line : tapLines)
        line.prepare (spec.sampleRate, 1.0f);
    lineInput[0] = lineInput[1] = 0.0f;
}

void QvFxNode_MTapDelay::reset()
{
    for (auto& line : tapLines)
        line.clear();
    lineInput[0] = lineInput[1] = 0.0f;

    QvDelayNodeBase::reset();
}

void QvFxNode_MTapDelay::applyParamsNow (FxNodeParams params)
{
    setTonesNow (params);
    snapToneFilters();
}

void QvFxNode_MTapDelay::updateParams (const FxModBlock& modBlock, const FxNodeParams& p, const bool* flags,
                                       int numSamples)
{
    widthOn = p.button2 > 0.5f;
    const float time = knobDelaySeconds (p.knob1, p.button1 > 0.5f);
    // With Width on, the second time is 0.9 of the first.
    setDelayTimes (time, time * (widthOn ? 0.9f : 1.0f));

    const float spread = 1.0f - modulatedKnob (p.knob2, modLaneKnob2, modBlock, flags, numSamples, 0.0001f, 0.999999f);
    // The knob is inverted, so h runs from about 0.9 down to 0.25. Knob 0.5 gives 0.5^1.378 ≈
    // 0.385, so h ≈ 0.50.
    spreadTarget = std::pow (spread, 1.378f) * 0.65f + 0.25f;
    // A new node starts at its spacing.
    if (firstUpdate)
    {
        spreadNow = spreadNext = spreadTarget;
        spreadFade.setCurrentAndTargetValue (0.0f);
    }

    // Unmodulated feedback is held to the same range as the modulated value.
    feedbackAmount.setTargetValue (flags[modLaneKnob3]
                                       ? modulatedKnob (p.knob3, modLaneKnob3, modBlock, flags, numSamples, 0.0001f, 0.999999f)
                                       : juce::jlimit (0.0001f, 0.999999f, p.knob3));

    const float cutoff = modulatedKnob (p.knob4, modLaneKnob4, modBlock, flags, numSamples, 0.0001f, 0.9999f);
    updateTone (cutoff, p.button4 > 0.5f);
}

void QvFxNode_MTapDelay::runDelayLoop (juce::dsp::AudioBlock<float>& block, const FxModBlock& modBlock,
                                       const bool* flags, int numChannels, int numSamples, float duck)
{
    // Feedback 0.0001 gives a gain of about 0.08, while feedback near 1 gives 1.05.
    const float gain = std::pow (feedbackAmount.getNextValue(), 0.9f) * 0.97f + 0.08f;
    // After this call, followerWork channels 0 and 1 hold the delay time for each sample.
    followTimes (modBlock, flags, numSamples, nullptr, 0.03f, 0.999999f);

    auto loop = openLoop();
    auto tone = [&loop] (int c, float x) { return loop.tone (c, x); };

    const float* times[2] = { followerWork.getChannelPointer (0), followerWork.getChannelPointer (1) };
    // For a mono block, both pointers refer to channel 0.
    float* x[2] = { block.getChannelPointer (0), block.getChannelPointer ((size_t) juce::jmax (0, numChannels - 1)) };
    float input[2] = { lineInput[0], lineInput[1] };
    auto& [line1, line2, line3, line4] = tapLines;

    // A crossfade starts only when none is running, rising from 0 to 1. A target that arrives
    // during a fade waits until that fade finishes.
    if (! spreadFade.isSmoothing() && spreadTarget != spreadNow)
    {
        spreadNext = spreadTarget;
        spreadFade.setCurrentAndTargetValue (0.0f);
        spreadFade.setTargetValue (1.0f);
    }

    // With h = 0.5 and d = 400 ms, the lines delay 50, 100, 200 and 400 ms, so the taps fall at
    // 50, 150 and 350 ms and the feedback returns after 750 ms.
    float h = spreadNow, h2 = h * h, h3 = h2 * h;
    const float k = spreadNext, k2 = k * k, k3 = k2 * k;

    for (int i = 0; i < numSamples; ++i)
    {
        bool fading = spreadFade.isSmoothing();
        const float toNext = fading ? spreadFade.getNextValue() : 0.0f;

        // The fade's last step lands on the next spacing, which takes over.
        if (fading && ! spreadFade.isSmoothing())
        {
            spreadNow = spreadNext;
            spreadFade.setCurrentAndTargetValue (0.0f);
            h = k, h2 = k2, h3 = k3;
            fading = false;
        }

        // Line n read at the present spacing, or part way to the next one.
        auto tap = [&] (NodeDelayLine& line, int j, float d, float now, float next)
        {
            const float present = line.read (j, d * now);
            return fading ? (1.0f - toNext) * present + toNext * line.read (j, d * next) : present;
        };

        float fb[2] = { 0.0f, 0.0f };
        float out[2] = { 0.0f, 0.0f };

        for (int j = 0; j < numChannels; ++j)
        {
            const float d = times[j][i];
            const float tap1 = tap (line1, j, d, h3, k3);
            // Each line is read before it is written. Its input is the previous line's output for
            // this same sample.
            line1.write (j, input[j]);
            const float tap2 = tap (line2, j, d, h2, k2);
            line2.write (j, tap1);
            const float tap3 = tap (line3, j, d, h, k);
            line3.write (j, tap2);
            // The last line always uses the full time d, so it is never crossfaded.
            const float tap4 = line4.read (j, d);
            line4.write (j, tap3);

            fb[j] = tap4 * gain * duck;
            out[j] = 0.91f * (0.85f * tap1 + 0.9f * tap2 + 0.95f * tap3);
        }

        if (! widthOn)
        {
            // Without Width, each channel feeds back its own fourth tap.
            for (int j = 0; j < numChannels; ++j)
                input[j] = tone (j, softClipRational ((x[j][i] + fb[j]) * duck));
        }
        else if (numChannels == 2)
        {
            // Width crosses the feedback: 0.78 of the other side minus 0.33 of the channel's own.
            input[0] = tone (0, softClipRational ((x[0][i] + 0.78f * fb[1] - 0.33f * fb[0]) * duck));
            input[1] = tone (1, softClipRational ((x[1][i] + 0.78f * fb[0] - 0.33f * fb[1]) * duck));
        }
        else
        {
            // Saturated like every other path: unsaturated, a feedback gain up
            // to 1.05 would grow without bound.
            input[0] = tone (0, softClipRational ((x[0][i] + fb[0]) * duck));
        }

        // Written last, because the block is both the dry input read above and the wet output.
        for (int j = 0; j < numChannels; ++j)
            x[j][i] = out[j];
    }

    for (int j = 0; j < 2; ++j)
        lineInput[j] = input[j] >= -1.0e-8f && input[j] <= 1.0e-8f ? 0.0f : input[j];

    closeLoop (loop);
}
