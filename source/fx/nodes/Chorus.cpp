/*
 * Renders the chorus's wet signal. prepare sizes the ring buffer, the sweep scaling and the ramps.
 * updateParams moves the rate, depth, width and tone targets each block. renderWet then runs the
 * LFO and shapes it into a per-channel sweep. It band-limits the input in place and, sample by
 * sample, reads the ring at the swept delay before writing the input plus high-passed feedback.
 * wholeDelay, delayFraction and controlCountdown carry over between blocks, so a settled sweep
 * keeps its 32-sample refresh rhythm across block edges.
 */
#include "fx/nodes/Chorus.h"

#include "dsp/ExpSkew.h"

#include <cmath>

namespace
{
// Bounds handed to stepLfoRate for the knob 1 rate.
constexpr float lowestRateHz = 0.1f, highestRateHz = 2.05f;
} // namespace

void QvFxNode_Chorus::FeedbackHighPass::prepare (double rate)
{
    // The 1000 Hz floor keeps the tan argument far below pi/2, so the coefficient stays finite and
    // positive even for a bogus rate.
    sampleRate = juce::jmax ((float) rate, 1000.0f);
    invSampleRate = 1.0f / sampleRate;
    const float g = std::tan (juce::MathConstants<float>::pi * 23.0f * invSampleRate);
    // Trapezoidal one-pole gain: at 48 kHz g = tan(pi·23/48000) ≈ 0.0015053, so G ≈ 0.001503.
    G = g / (1.0f + g);
    clear();
}

void QvFxNode_Chorus::FeedbackHighPass::clear()
{
    state[0] = state[1] = 0.0f;
}

// Only channels 0 and 1 are valid, since state has two slots.
float QvFxNode_Chorus::FeedbackHighPass::process (float x, int channel) noexcept
{
    float& s = state[channel];
    const float v = (x - s) * G;
    const float low = v + s;
    s = low + v;
    // The state tracks the low-passed signal; subtracting it from x leaves the high-pass output.
    return x - low;
}

// The squared triangle is tabulated over 0..1 at 128 points, so shapeSweep reads a lookup instead
// of evaluating the curve.
QvFxNode_Chorus::QvFxNode_Chorus()
    : shapeTable (squaredTriangle, 0.0f, 1.0f, 128)
{
}

void QvFxNode_Chorus::prepare (const juce::dsp::ProcessSpec& spec)
{
    const double fs = spec.sampleRate;
    prepareLfoNode (spec, 300.0f, 17000.0f, 50.0f);
    // The longest delay, offset plus full sweep, is 22 ms: beyond 372 kHz that
    // outgrows the 8191 slots that serve every lower rate.
    prepareRingBuffer (juce::jmax (8192, ringLengthFor (fs, 0.022f, 3)));
    feedbackHighPass.prepare (fs);

    // For a sweep value s the delay is 0.015·fs·s + 0.007·fs samples; at 48 kHz, s = 0.5 gives 360
    // + 336 = 696 samples.
    modScale = (float) fs * 0.015f;
    modOffset = (float) fs * 0.007f;

    snapRamp (rateRamp, fs, 0.0005);
    snapRamp (depthRamp, fs, 0.09);
    snapRamp (hpRamp, fs, 0.0005);
    snapRamp (lpRamp, fs, 0.0005);
    snapRamp (widthRamp, fs, 0.1);
    // Zero makes the first sample of the next render a refresh (--0 is -1, below 1), so no stale
    // delay is used.
    controlCountdown = 0;
}

void QvFxNode_Chorus::reset()
{
    QvLfoNodeBase::reset();
    feedbackHighPass.clear();
}

float QvFxNode_Chorus::depthFromKnob (float v)
{
    // An expSkew20 output of 0..1 maps to a depth of 0.15..0.75.
    return expSkew20 (v) * 0.6f + 0.15f;
}

void QvFxNode_Chorus::updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags,
                                    int numSamples)
{
    // Width 0.9 or 0.1 becomes a phase gap of 0.45 or 0.05 of a cycle once halved in the LFO.
    widthRamp.setTargetValue (params.button2 > 0.0f ? 0.9f : 0.1f);
    stepLfoRate (rateRamp, modulatedKnob (params.knob1, modLaneKnob1, modBlock, modulatedFlags, numSamples, 0.0001f, 0.9999f),
                 lowestRateHz, highestRateHz);
    depthRamp.setTargetValue (depthFromKnob (modulatedKnob (params.knob2, modLaneKnob2, modBlock, modulatedFlags, numSamples, 0.0001f, 0.9999f)));
    stepToneKnobs (hpRamp, lpRamp, modBlock, params, modulatedFlags, numSamples);
    firstUpdate = false;
}

void QvFxNode_Chorus::processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context,
                                             const FxModBlock& modBlock, const FxNodeParams* params,
                                             const bool* modulatedFlags, int numSamples)
{
    processWetAtQuarterLevel (*this, context, modBlock, params, modulatedFlags, numSamples, 4.05f);
}

// Channel 1's phase follows the width ramp sample by sample.
void QvFxNode_Chorus::runLfoWhileWidthMoves (int numSamples)
{
    generatePhase (*FxNodeLfo, lfoWork, numSamples);
    const float* first = lfoWork.getChannelPointer (0);
    float* second = lfoWork.getChannelPointer (1);

    for (int n = 0; n < numSamples; ++n)
    {
        // Example: phase 0.8 with width 0.9 gives 1.25, wrapped to 0.25; one subtraction suffices
        // while the phase lies in 0..1 and the offset is at most 0.5.
        const float phase = first[n] + widthRamp.getNextValue() * 0.5f;
        second[n] = phase < 1.0f ? phase : phase - 1.0f;
    }
}

void QvFxNode_Chorus::renderWet (const juce::dsp::ProcessContextReplacing<float>& context, int numSamples)
{
    // While the width or the depth moves the delays follow every sample, not
    // every 32nd: a thrown depth moves the delay some 3 samples between
    // refreshes, and each such jump clicks.
    const bool widthMoving = widthRamp.isSmoothing();
    const bool sweepMoving = widthMoving || depthRamp.isSmoothing();
    if (widthMoving)
        runLfoWhileWidthMoves (numSamples);
    else
        runLfo (widthRamp, numSamples);

    shapeSweep (shapeTable, depthRamp, numSamples);
    const float* sweep[2] = { lfoWork.getChannelPointer (0), lfoWork.getChannelPointer (1) };

    // Filtering happens in place before the loop, so the ring stores the band-limited input.
    processHighThenLowPass (*hpToneFilter, *lpToneFilter, context, numSamples);

    auto& block = context.getOutputBlock();
    const bool stereo = block.getNumChannels() == 2;
    const int channels = stereo ? 2 : 1;
    // A mono block leaves the second pointer null, and every loop below stops at channel 0.
    float* samples[2] = { block.getChannelPointer (0), stereo ? block.getChannelPointer (1) : nullptr };

    for (int n = 0; n < numSamples; ++n)
    {
        // The 32-sample rhythm runs on while the sweep moves, so a settled
        // chorus refreshes its delays on the same samples as ever.
        const bool due = --controlCountdown < 1;
        if (due)
            controlCountdown = 32;

        if (due || sweepMoving)
        {
            for (int c = 0; c < channels; ++c)
            {
                const float delay = sweep[c][n] * modScale + modOffset;
                const float whole = std::floor (delay);
                wholeDelay[c] = juce::jmax ((int) whole, 1);
                // Example: a delay of 696.4 gives whole 696 and fraction 0.4; the whole part never
                // drops below 1, so the read always lies behind the write.
                delayFraction[c] = juce::jmin (delay - whole, 1.0f);
            }
        }

        float delayed[2] = {};
        for (int c = 0; c < channels; ++c)
            delayed[c] = readInterpolatedDelay (ringWrite[c], ringBegin[c], wholeDelay[c], delayFraction[c], ringLastIndex);

        float feedback[2];
        if (stereo)
        {
            // Stereo feeds each channel from the other, inverted, at 0.12; mono feeds channel 0
            // back into itself, uninverted. Each path has its own high-pass state slot.
            feedback[0] = feedbackHighPass.process (-0.12f * delayed[1], 0);
            feedback[1] = feedbackHighPass.process (-0.12f * delayed[0], 1);
        }
        else
        {
            feedback[0] = feedbackHighPass.process (0.12f * delayed[0], 0);
        }

        for (int c = 0; c < channels; ++c)
        {
            *ringWrite[c] = samples[c][n] + feedback[c];
            if (++ringWrite[c] >= ringLast[c])
                ringWrite[c] = ringBegin[c];
            samples[c][n] = delayed[c];
        }
    }

    // States within ±1e-8 are zeroed so a silent input does not leave them decaying into
    // denormals.
    for (auto& s : feedbackHighPass.state)
        if (s >= -1.0e-8f && s <= 1.0e-8f)
            s = 0.0f;
}

void QvFxNode_Chorus::applyParamsNow (FxNodeParams params)
{
    rateRamp.setCurrentAndTargetValue (params.knob1);
    depthRamp.setCurrentAndTargetValue (depthFromKnob (params.knob2));
    hpRamp.setCurrentAndTargetValue (params.knob3);
    lpRamp.setCurrentAndTargetValue (params.knob4);
    // Width gets only a new target, so it still glides over its 100 ms while the other ramps jump.
    widthRamp.setTargetValue (params.button2 > 0.0f ? 0.9f : 0.1f);

    tuneToneKnobs (params.knob3, params.knob4);
}
