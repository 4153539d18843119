/*
 * Shifts each of two channels by its own pitch ratio. Each sample, tap A's delay moves by a ramped
 * rate and wraps inside 12..5012 samples. Tap B stays 2500 samples from tap A, and each tap reads
 * its own line fed the same input. The two reads are mixed by a smoothed weight that grows as tap
 * A leaves the centre (2512), so whichever tap is nearer a wrap is quieter. updateParams sets the
 * rate and gain targets once per block before processShift; prepare must size the lines first.
 */
#include "fx/nodes/PitchShifter.h"

#include "dsp/GainRamp.h"
#include "dsp/ScopedFlushToZero.h"

namespace
{
constexpr int bufferSamples = 5025;
constexpr float windowLow = 12.0f;
constexpr float windowHigh = 5012.0f;

// Moves by whole windows until the position lies in 12..5012: 5013 becomes 13, and 10 becomes
// 5010. tapA + 2500 reaches at most about 7512, so one subtraction covers it.
float wrapIntoWindow (float position)
{
    while (position > windowHigh)
        position -= (float) QvFxNode_PitchShifter::windowLength;
    while (position < windowLow)
        position += (float) QvFxNode_PitchShifter::windowLength;
    return position;
}
} // namespace

void QvFxNode_PitchShifter::ShiftDelayLine::prepare()
{
    // Reallocates only when the size changes. length is one below the buffer, so indices stay in
    // 0..5023. That range holds the largest delay, 5012, plus its older neighbour, with a single
    // wrap.
    if (buffer.getNumChannels() != 1 || buffer.getNumSamples() != bufferSamples)
        buffer.setSize (1, bufferSamples);
    length = bufferSamples - 1;
    writePos = bufferSamples - 2;
    clear();
}

void QvFxNode_PitchShifter::ShiftDelayLine::clear()
{
    buffer.clear();
    lastOutput = 0.0f;
}

float QvFxNode_PitchShifter::ShiftDelayLine::writeAndRead (float x, float delay) noexcept
{
    auto* data = buffer.getWritePointer (0);
    data[writePos] = x;

    const int k = (int) delay;
    const float f = delay - (float) k;
    const float a = 1.0f - f;

    int p1 = writePos - k;
    if (p1 < 0)
        p1 += length;
    int p2 = p1 - 1;
    if (p2 < 0)
        p2 += length;

    if (++writePos >= length)
        writePos = 0;

    // Linear read: its gain stays at or below 1 for every fraction. An allpass
    // read boosts here, because the tap moves every sample and a fraction just
    // above 0 puts the allpass pole next to -1.
    float y = a * data[p1] + f * data[p2];
    if (std::abs (y) < 1.0e-20f)
        y = 0.0f;
    lastOutput = y;
    return y;
}

// Right starts tap A at the window's low end, so it is mostly tap B after its first sample. Each
// tap B is recomputed from tap A on the first sample, so the start value set here is not kept.
QvFxNode_PitchShifter::QvFxNode_PitchShifter()
{
    channels[0].tapA = (float) restDelay;
    channels[0].tapB = (float) restDelay;
    channels[1].tapA = 12.0f;
    channels[1].tapB = (float) restDelay;
}

void QvFxNode_PitchShifter::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;
    for (auto& line : lines)
        line.prepare();

    noderamp::prepare (outputRamp, spec.sampleRate, 0.0006);
    for (auto& c : channels)
        noderamp::prepare (c.rateRamp, spec.sampleRate, 0.007);
}

// The taps keep their positions; only what the lines recorded goes.
void QvFxNode_PitchShifter::reset()
{
    for (auto& line : lines)
        line.clear();
    for (auto& c : channels)
        c.lastOutput = 0.0f;
}

// Below centre the rate is positive and the pitch falls; above centre it is negative and the pitch
// rises. Knob 0.25 gives 0.25, a ratio of 0.75. Knob 1 gives -2, a ratio of 3. Detune scales both
// sides by 0.011.
float QvFxNode_PitchShifter::shiftRate (float knob, bool detune)
{
    const float scale = detune ? 0.011f : 1.0f;
    return knob < 0.5f ? (0.5f - knob) * scale : -4.0f * (knob - 0.5f) * scale;
}

void QvFxNode_PitchShifter::updateParams (const FxModBlock& modBlock, const FxNodeParams& params,
                                          const bool* modulatedFlags, int numSamples)
{
    const float knobs[2] = { params.knob1, params.knob2 };
    const float buttons[2] = { params.button1, params.button2 };

    for (int j = 0; j < 2; ++j)
    {
        auto& state = channels[j];
        const bool modulated = modulatedFlags[j];
        const float c = modulatedKnob (knobs[j], j, modBlock, modulatedFlags, numSamples, 0.0001f, 0.9999f);

        // A knob resting at the centre recentres its taps every block; a
        // modulated sum of exactly 0.5 only stops the drift.
        if (! modulated && c == 0.5f)
            state.tapA = (float) restDelay;

        state.rate = shiftRate (c, buttons[j] > 0.5f);
        state.rateRamp.setTargetValue (state.rate);
    }

    const float gain = modulatedKnob (params.knob3, modLaneKnob3, modBlock, modulatedFlags, numSamples, 0.0001f, 0.9999f);
    // The clamped knob maps to 0..+12 dB, so 0.5 gives +6 dB, about ×2.
    outputRamp.setTargetValue (juce::Decibels::decibelsToGain (12.0f * gain));
}

void QvFxNode_PitchShifter::processShift (juce::dsp::AudioBlock<float>& block, int numSamples)
{
    const int numChannels = juce::jmin ((int) block.getNumChannels(), 2);
    constexpr float centre = (float) restDelay;

    for (int i = 0; i < numSamples; ++i)
    {
        for (int j = 0; j < numChannels; ++j)
        {
            auto& state = channels[j];
            auto* x = block.getChannelPointer ((size_t) j);

            const float r = state.rateRamp.getNextValue();
            state.tapA = wrapIntoWindow (state.tapA + r);
            state.tapB = wrapIntoWindow (state.tapA + (float) tapOffset);

            // Weight B follows |tapA − 2512| / 2512: 0 at the centre and about 0.995 at either
            // edge. It closes 0.693 of the remaining gap each sample, so a handover spreads over a
            // few samples.
            state.crossfade += (std::abs (state.tapA - centre) / centre - state.crossfade) * 0.693147f;
            if (state.crossfade < 1.0e-20f)
                state.crossfade = 0.0f;
            state.weightB = state.crossfade;
            state.weightA = (float) (1.0 - (double) state.crossfade);

            const float yA = lines[2 * j].writeAndRead (x[i], state.tapA);
            const float yB = lines[2 * j + 1].writeAndRead (x[i], state.tapB);
            const float y = yA * state.weightA + yB * state.weightB;
            x[i] = y;
            state.lastOutput = y;
        }
    }
}

void QvFxNode_PitchShifter::processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context,
                                                   const FxModBlock& modBlock, const FxNodeParams* params,
                                                   const bool* modulatedFlags, int numSamples)
{
    // Decaying filter and envelope states must not turn denormal inside a block.
    const ScopedFlushToZero noDenormals;
    updateParams (modBlock, *params, modulatedFlags, numSamples);

    auto block = context.getOutputBlock().getSubBlock (0, (size_t) numSamples);
    // The quarter scale here and the ×4 after cancel around the linear shift, so only the output
    // ramp changes the level.
    block.multiplyBy (0.25f);
    processShift (block, numSamples);
    block.multiplyBy (4.0f);
    applyRampGain (outputRamp, block);

    restartIfNonFinite (context.getOutputBlock(), numSamples);
}
