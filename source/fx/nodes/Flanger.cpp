/*
 * Renders a feedback flanger's wet signal. For each sample and channel, the previous output times
 * the feedback gain is added to the input and band-limited by an inline high-pass and low-pass.
 * The result is written into a ring indexed downward and read back with linear interpolation at a
 * delay set by the shaped LFO sweep. Per-block ramps supply feedback, polarity, depth and delay,
 * and the range and base then glide per sample toward those block values. Only the first two
 * channels are processed.
 */
#include "fx/nodes/Flanger.h"

#include <cmath>

namespace
{
// Maps the Delay knob onto 0.1..1, the share of the total span that the sweep covers instead of
// the fixed base.
float delayFraction (float v)
{
    return v * 0.899999f + 0.1f;
}

constexpr float lowestRateHz = 0.07f, highestRateHz = 10.0f;
} // namespace

QvFxNode_Flanger::QvFxNode_Flanger()
    : shapeTable (squaredTriangleInside, 0.0f, 1.0f, 256)
{
}

void QvFxNode_Flanger::prepare (const juce::dsp::ProcessSpec& spec)
{
    const double fs = spec.sampleRate;
    prepareLfoNode (spec, 380.0f, 13800.0f, 500.0f);
    // The reads below wrap with the circle's mask, so they stay within the first circleSize
    // samples.
    prepareRingBuffer (circleSize + 2);

    snapRamp (rateRamp, fs, 0.0005);
    snapRamp (depthRamp, fs, 0.005);
    snapRamp (feedbackRamp, fs, 0.0005);
    snapRamp (polarityRamp, fs, 0.0005);
    snapRamp (delayRamp, fs, 0.003);

    modScale = (float) fs * 0.015f;
    modOffset = (float) fs * 0.00546f;

    setToneCutoff (*hpToneFilter, 500.0f);
    setToneCutoff (*lpToneFilter, juce::jmin ((float) fs * 0.4999f, lpToneHigh));
    FxNodeLfo->secondChannelOffset = 0.35f;

    // The sweep's range is in samples of the rate: it glides in from none,
    // as in a new node.
    previousOutput[0] = previousOutput[1] = 0.0f;
    writeIndex = 0;
    smoothedRange = 0.0f;
    baseFromBlock = true;
}

void QvFxNode_Flanger::reset()
{
    QvLfoNodeBase::reset();
    previousOutput[0] = previousOutput[1] = 0.0f;
}

void QvFxNode_Flanger::updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags,
                                     int numSamples)
{
    widthOn = params.button2 > 0.5f;
    // Button 3 flips the sign of the feedback; the ramp glides between +1 and -1 and passes
    // through zero on the way.
    polarityRamp.setTargetValue (params.button3 == 0.0f ? 1.0f : -1.0f);

    const float rate = modulatedKnob (params.knob1, modLaneKnob1, modBlock, modulatedFlags, numSamples, 0.0001f, 0.999999f);
    stepLfoRate (rateRamp, rate, lowestRateHz, highestRateHz);

    depthRamp.setTargetValue (modulatedKnob (params.knob2, modLaneKnob2, modBlock, modulatedFlags, numSamples, 0.00001f, 0.999999f));

    // Unmodulated feedback is clamped at 0.99999, while the modulated path allows up to 0.999999.
    const float fbk = modulatedFlags[modLaneKnob3]
                          ? modulatedKnob (params.knob3, modLaneKnob3, modBlock, modulatedFlags, numSamples, 0.0001f, 0.999999f)
                          : juce::jlimit (0.0001f, 0.99999f, params.knob3);
    feedbackRamp.setTargetValue (fbk);

    delayRamp.setTargetValue (delayFraction (modulatedKnob (params.knob4, modLaneKnob4, modBlock, modulatedFlags, numSamples, 0.0001f, 0.999999f)));
    firstUpdate = false;
}

void QvFxNode_Flanger::processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context,
                                              const FxModBlock& modBlock, const FxNodeParams* params,
                                              const bool* modulatedFlags, int numSamples)
{
    processWetAtQuarterLevel (*this, context, modBlock, params, modulatedFlags, numSamples, 4.0f);
}

void QvFxNode_Flanger::renderWet (const juce::dsp::ProcessContextReplacing<float>& context, int numSamples)
{
    const float fbk = feedbackRamp.getNextValue();
    // Feedback near 0 gives a gain of about 0.30 and feedback near 1 about 0.985, signed by the
    // polarity ramp.
    const float gain = (std::pow (fbk, 0.9f) * 0.685f + 0.3f) * polarityRamp.getNextValue();

    generatePhase (*FxNodeLfo, lfoWork, numSamples);
    float* sweep[2] = { lfoWork.getChannelPointer (0), lfoWork.getChannelPointer (1) };

    // Both channels sweep with the smooth shape: a bare phase ramp would jump
    // back once a cycle and click. With Width channel 1 follows its offset
    // phase, otherwise channel 0's sweep.
    for (int n = 0; n < numSamples; ++n)
        sweep[0][n] = shapeTable (sweep[0][n]);
    if (widthOn)
        for (int n = 0; n < numSamples; ++n)
            sweep[1][n] = shapeTable (sweep[1][n]);
    else
        juce::FloatVectorOperations::copy (sweep[1], sweep[0], numSamples);

    const float depth = depthRamp.getNextValue();
    // Depth 0 gives a span of 180 samples and depth 1 about 1960, below the 2048-sample circle.
    // Depth 0.5 with Delay 0.5 (fraction 0.55) gives a total of 446.5, a base of 200.9 and a range
    // of 245.6.
    const float spread = 0.3f + 0.69f * depth * depth;
    const float total = 2000.0f * spread * spread;
    baseDelay = juce::jmax (total * (1.0f - delayRamp.getNextValue()), 1.0f);
    sweepRange = total - baseDelay;
    if (baseFromBlock)
    {
        smoothedBase = baseDelay;
        baseFromBlock = false;
    }

    auto& block = context.getOutputBlock();
    const int channels = juce::jmin ((int) block.getNumChannels(), 2);
    auto& hp = *hpToneFilter;
    auto& lp = *lpToneFilter;
    constexpr int mask = circleSize - 1;

    for (int n = 0; n < numSamples; ++n)
    {
        smoothedRange = (smoothedRange - sweepRange) * 0.997f + sweepRange;
        smoothedBase = (smoothedBase - baseDelay) * 0.997f + baseDelay;
        // The mask wraps -1 to 2047, which needs circleSize to be a power of two. Because writing
        // moves downward, writeIndex + d points d samples into the past.
        writeIndex = (writeIndex - 1) & mask;

        for (int c = 0; c < channels; ++c)
        {
            float* ring = ringBuffer.getChannelPointer ((size_t) c);
            float* samples = block.getChannelPointer ((size_t) c);

            const float x = gain * previousOutput[c] + samples[n];
            // The high-pass is the input minus an inline trapezoidal low-pass, followed by a
            // second trapezoidal low-pass. Only this band-limited signal enters the ring, and so
            // the feedback loop.
            const float v = (x - hp.state[c]) * hp.g;
            const float low = hp.state[c] + v;
            hp.state[c] = low + v;
            const float high = x - low;
            const float w = (high - lp.state[c]) * lp.g;
            const float y = lp.state[c] + w;
            lp.state[c] = y + w;
            ring[writeIndex] = y;

            const float d = sweep[c][n] * smoothedRange + smoothedBase;
            const int whole = (int) d;
            const int j = (whole + writeIndex) & mask;
            // Interpolates linearly toward the next index, which holds the sample one step older.
            const float out = ring[j] + (ring[(j + 1) & mask] - ring[j]) * (d - (float) whole);
            previousOutput[c] = out;
            samples[n] = out;
        }
    }

    // Filter states that have decayed to near zero are flushed at the end of each block.
    for (auto* filter : { &hp, &lp })
        for (auto& s : filter->state)
            if (s >= -1.0e-8f && s <= 1.0e-8f)
                s = 0.0f;

    for (auto& p : previousOutput)
        if (std::abs (p) <= 1.0e-8f)
            p = 0.0f;

    // The one-pole stalls some hundred float steps short of its target:
    // land it, so a settled sweep reads from exactly the block's base.
    if (std::abs (smoothedBase - baseDelay) < 0.05f)
        smoothedBase = baseDelay;
}

void QvFxNode_Flanger::applyParamsNow (FxNodeParams params)
{
    // Snaps the ramps straight to the given values so that no glide follows; polarity still only
    // gets a target.
    rateRamp.setCurrentAndTargetValue (params.knob1);
    depthRamp.setCurrentAndTargetValue (params.knob2);
    feedbackRamp.setCurrentAndTargetValue (juce::jlimit (0.0001f, 0.99999f, params.knob3));
    delayRamp.setCurrentAndTargetValue (delayFraction (params.knob4));
    polarityRamp.setTargetValue (params.button3 == 0.0f ? 1.0f : -1.0f);

    // The rate and tone cutoffs are set only when an LFO is present.
    if (FxNodeLfo != nullptr)
    {
        setLfoRate (params.knob1, lowestRateHz, highestRateHz);
        setToneCutoff (*hpToneFilter, 500.0f);
        setToneCutoff (*lpToneFilter, juce::jmin (lpToneFilter->sampleRate * 0.4999f, lpToneHigh));
    }
}
