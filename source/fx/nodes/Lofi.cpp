/*
 * Runs the Lofi node: the shaper base drives updateParams and then shapeBlock each block.
 * updateParams maps knob 1 to a bit depth of 2 to 16, knob 2 to a hold length in samples and
 * button 1 to the dither choice. shapeBlock lowers the level, quantises each of the first two
 * channels with either quantiser, holds samples through sampleHold and then runs the tone filters.
 * One hold counter is shared by both channels, while error, last value and held sample are kept
 * per channel.
 */
#include "fx/nodes/Lofi.h"
#include "dsp/ExpSkew.h"

namespace
{
// Returns -1, 0 or 1. Zero gives 0, and so does NaN, because both comparisons are then false.
float signOf (float x) { return (float) ((x > 0.0f) - (x < 0.0f)); }
} // namespace

QvFxNode_Lofi::QvFxNode_Lofi() = default;

void QvFxNode_Lofi::prepare (const juce::dsp::ProcessSpec& spec)
{
    prepareShaperTones (spec, 20.0f, 5000.0f, 100.0f, 20000.0f);
    prepareFollower (spec, 0.1f, 0.35f);

    const double fs = spec.sampleRate;
    noderamp::prepare (bitsRamp, fs, 0.0003);
    noderamp::prepare (holdRamp, fs, 0.0003);
    maxHoldRate = (float) fs;
    // The slowest hold rate is 0.3% of the sample rate, 144 Hz at 48 kHz. jmin keeps it at or
    // below the fastest rate.
    minHoldRate = juce::jmin ((float) fs * 0.003f, maxHoldRate);
}

void QvFxNode_Lofi::reset()
{
    QvShaperNodeBase::reset();
    for (int c = 0; c < 2; ++c)
        errorAccumulator[c] = lastQuantised[c] = heldSample[c] = 0.0f;
    // The next sample is held afresh, not the one a count left over from before.
    holdCounter = 0;
}

float QvFxNode_Lofi::holdLengthFor (float knob, bool modulated) const
{
    // Modulated the rate is exponential in the knob, plain it is quadratic.
    const float rate = modulated ? expInterpolate (minHoldRate, maxHoldRate, knob)
                                 : minHoldRate + knob * knob * (maxHoldRate - minHoldRate);
    // Hold length is the sample rate divided by the rate. Knob 0 gives about 333 samples and knob
    // 1 gives 1. Plain knob 0.5 at 48 kHz gives a rate of 144 + 0.25 × 47856 = 12108 Hz, so about
    // 3.96 samples.
    return (float) (processSpec.sampleRate / (double) rate);
}

void QvFxNode_Lofi::updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags,
                                  int numSamples)
{
    const float bits = modulatedKnob (params.knob1, modLaneKnob1, modBlock, modulatedFlags, numSamples, 0.0f, 1.0f);
    // Squared mapping: knob 0 gives 2 bits, 0.5 gives 5.5 and 1 gives 16.
    bitsRamp.setTargetValue (std::pow (bits, 2.0f) * 14.0f + 2.0f);
    // A new unit starts at its bit depth; gliding up from 1 bit would crush
    // its first 10 to 600 ms (one ramp step a block).
    if (firstUpdate)
        bitsRamp.setCurrentAndTargetValue (bitsRamp.getTargetValue());

    const bool holdModulated = modulatedFlags[modLaneKnob2];
    const float hold = modulatedKnob (params.knob2, modLaneKnob2, modBlock, modulatedFlags, numSamples, 0.0f, 1.0f);
    holdRamp.setTargetValue (holdLengthFor (hold, holdModulated));
    // With an unmodulated knob 2 at 1, holding is switched off completely.
    holdActive = holdModulated || params.knob2 < 1.0f;
    ditherOn = params.button1 > 0.0f;

    stepToneKnobs (modBlock, params, modulatedFlags, numSamples, modLaneKnob3);
}

void QvFxNode_Lofi::applyParamsNow (FxNodeParams params)
{
    bitsRamp.setTargetValue (std::pow (params.knob1, 2.0f) * 14.0f + 2.0f);
    holdRamp.setTargetValue (holdLengthFor (params.knob2, true));
    holdActive = params.knob2 < 1.0f;
    lpRamp.setCurrentAndTargetValue (params.knob4);
    hpRamp.setCurrentAndTargetValue (params.knob3);
    // Forced as a first block, so the tone filters jump to the knob positions at once.
    noderamp::stepTone (hpRamp, *hpToneFilter, hpToneLow, hpToneHigh, true);
    noderamp::stepTone (lpRamp, *lpToneFilter, lpToneLow, lpToneHigh, true);
}

float QvFxNode_Lofi::sampleHold (int channel, float y, int hold)
{
    if (! holdActive)
        return y;

    // Pre-decrement: when the count reaches zero a new sample is taken and the count reloads to
    // hold. With hold 1, every sample passes through.
    if (--holdCounter <= 0)
    {
        heldSample[channel] = y;
        holdCounter = hold;
    }

    return heldSample[channel];
}

void QvFxNode_Lofi::quantiseShaped (juce::dsp::AudioBlock<float>& block, int numSamples, float steps, int hold)
{
    // followerWork channel 0 serves as scratch for the dither. Each value is uniform in
    // ±ditherAmount, in units of one step, and both channels use the same values.
    auto* dither = followerWork.getChannelPointer (0);
    for (int i = 0; i < numSamples; ++i)
        dither[i] = (2.0f * lofiRandom.nextFloat() - 1.0f) * ditherAmount;

    for (int c = 0; c < juce::jmin ((int) block.getNumChannels(), 2); ++c)
    {
        auto* x = block.getChannelPointer ((size_t) c);

        for (int i = 0; i < numSamples; ++i)
        {
            // First-order error feedback pushes the quantisation noise up.
            const float o = x[i] - lastQuantised[c] + errorAccumulator[c];
            errorAccumulator[c] = o;
            // The magnitude is quantised and the sign restored, so the levels k / steps are
            // symmetric about zero.
            const float q = std::round (std::abs (o) * steps + dither[i]);
            const float y = q / steps * signOf (o);
            lastQuantised[c] = y;
            x[i] = sampleHold (c, y, hold);
        }

        // Near-zero state is cleared at the end of the block, so silence settles to exact zero.
        for (auto* s : { &errorAccumulator[c], &lastQuantised[c] })
            if (std::abs (*s) <= 1.0e-8f)
                *s = 0.0f;
    }
}

void QvFxNode_Lofi::quantisePlain (juce::dsp::AudioBlock<float>& block, int numSamples, float steps, int hold)
{
    for (int c = 0; c < juce::jmin ((int) block.getNumChannels(), 2); ++c)
    {
        auto* x = block.getChannelPointer ((size_t) c);

        for (int i = 0; i < numSamples; ++i)
        {
            // Inputs quieter than 0.01 become exact silence before quantising.
            const float in = std::abs (x[i]) < 0.01f ? 0.0f : x[i];
            const float y = std::round (std::abs (in) * steps) / steps * signOf (in);
            x[i] = sampleHold (c, y, hold);
        }
    }
}

void QvFxNode_Lofi::processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context,
                                           const FxModBlock& modBlock, const FxNodeParams* params,
                                           const bool* modulatedFlags, int numSamples)
{
    processShaped (*this, context, modBlock, params, modulatedFlags, numSamples);
}

void QvFxNode_Lofi::shapeBlock (juce::dsp::AudioBlock<float>& block,
                                const juce::dsp::ProcessContextReplacing<float>& blockContext, int numSamples)
{
    block.multiplyBy (0.9f);

    const float bits = bitsRamp.getNextValue();
    // steps = 2^(bits - 1), never below 2. Bits 2 gives levels of 0, ±0.5 and ±1, and bits 16
    // gives 32768 steps. A fractional depth such as 5.5 gives about 22.6 steps.
    const float steps = juce::jmax (std::pow (2.0f, bits - 1.0f), 2.0f);
    // Truncated, so a length of 3.96 holds for 3 samples.
    const int hold = (int) holdRamp.getNextValue();

    if (ditherOn)
        quantiseShaped (block, numSamples, steps, hold);
    else
        quantisePlain (block, numSamples, steps, hold);

    applyTones (blockContext, numSamples);
    // Restores the level cut before quantising: 0.9 × 1.11 = 0.999.
    block.multiplyBy (1.11f);
}
