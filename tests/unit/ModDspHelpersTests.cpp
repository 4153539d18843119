/*
 * Checks three modulation DSP helpers: a phasor, a slew smoother and LFO shape functions. The
 * phasor writes a wrapping 0..1 phase ramp into a block and reports whether it wrapped. The
 * smoother has separate rise and fall coefficients, and the shape functions include a cubic curve
 * solver. A Phasor is prepared from a ProcessSpec, its rate, phase and offsets are set directly,
 * then generatePhase runs; tests read both the written block and the phase the phasor carries into
 * the next call. PhaseBlock supplies zeroed scratch viewed as an AudioBlock, and phaseDistance
 * compares phases across the wrap.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "engine/modulation/LfoShapes.h"
#include "dsp/Phasor.h"
#include "dsp/SlewSmoother.h"

#include <vector>

namespace
{
juce::dsp::ProcessSpec makeSpec (double sampleRate, int maximumBlock)
{
    return { sampleRate, (juce::uint32) maximumBlock, 2 };
}

// Two channels of scratch viewed as a block.
struct PhaseBlock
{
    // Cleared so that untouched samples read exactly zero, which the empty-call test relies on.
    explicit PhaseBlock (int samples, int channels = 2) : buffer (channels, samples) { buffer.clear(); }

    juce::dsp::AudioBlock<float> view() { return juce::dsp::AudioBlock<float> (buffer); }
    float at (int channel, int i) const { return buffer.getSample (channel, i); }

    juce::AudioBuffer<float> buffer;
};

// Distance on the phase circle, so 0.99999 and 0 count as neighbours.
float phaseDistance (float a, float b)
{
    const float d = std::abs (a - b);
    // For example, a 0.99999 and b 0 give d 0.99999, and the minimum with 1 - d yields 0.00001.
    return juce::jmin (d, 1.0f - d);
}
} // namespace

TEST (Phasor, SteadyRateWrapsAndEndsWhereExpected)
{
    Phasor phasor;
    preparePhasor (phasor, makeSpec (1000.0, 512));
    // No ramp, so each sample advances by rate / sampleRate = 1 / 1000 = 0.001.
    phasor.rate.setCurrentAndTargetValue (1.0f);
    phasor.phase = 0.75f;

    PhaseBlock block (500);
    EXPECT_TRUE (generatePhase (phasor, block.view(), 500));
    // 500 steps of 0.001 from 0.75 pass 1.0 once and end at 0.25, so the call reports a wrap.
    EXPECT_NEAR (phasor.phase, 0.25f, 1.0e-5f);
    EXPECT_FLOAT_EQ (block.at (0, 0), 0.75f);
    // Sample 250 sits exactly on the wrap (0.75 + 0.25) and may land near 1 or near 0;
    // phaseDistance accepts either.
    EXPECT_LT (phaseDistance (block.at (0, 250), 0.0f), 1.0e-4f);
    // Each sample holds the phase before its own increment, so the last one is 0.25 - 0.001.
    EXPECT_NEAR (block.at (0, 499), 0.249f, 1.0e-4f);

    // No wrap within the next 100 samples.
    EXPECT_FALSE (generatePhase (phasor, block.view(), 100));
    // 0.25 + 100 × 0.001 = 0.35 stays below 1, so no wrap is reported.
    EXPECT_NEAR (phasor.phase, 0.35f, 1.0e-5f);
}

TEST (Phasor, OffsetsApplyPerChannel)
{
    Phasor phasor;
    preparePhasor (phasor, makeSpec (1000.0, 64));
    phasor.rate.setCurrentAndTargetValue (10.0f);
    phasor.phaseOffset = 0.5f;
    phasor.secondChannelOffset = 0.25f;

    PhaseBlock stereo (64);
    generatePhase (phasor, stereo.view(), 64);

    for (int i = 0; i < 64; ++i)
    {
        // Rate 10 at 1 kHz gives 0.01 per sample, starting from phase 0.
        const float raw = std::fmod (0.01f * (float) i, 1.0f);
        EXPECT_LT (phaseDistance (stereo.at (0, i), std::fmod (raw + 0.5f, 1.0f)), 1.0e-5f) << i;
        // The second channel is the first channel plus 0.25, wrapped, so the second-channel offset
        // stacks on top of phaseOffset.
        EXPECT_FLOAT_EQ (stereo.at (1, i), std::fmod (stereo.at (0, i) + 0.25f, 1.0f)) << i;
    }

    // A one-channel block ignores the second-channel offset and writes nothing else.
    PhaseBlock mono (64, 1);
    generatePhase (phasor, mono.view(), 64);
    // The previous call advanced the phase by 64 × 0.01 = 0.64. Adding the 0.5 offset and wrapping
    // gives 0.14 at the first mono sample.
    EXPECT_NEAR (mono.at (0, 0), std::fmod (0.64f + 0.5f, 1.0f), 1.0e-4f);
}

TEST (Phasor, RampingRateAdvancesSampleBySampleAcrossCalls)
{
    Phasor phasor;
    preparePhasor (phasor, makeSpec (1000.0, 64));   // 10-step ramp at 1 kHz
    phasor.rate.setCurrentAndTargetValue (100.0f);
    phasor.rate.setTargetValue (200.0f);

    PhaseBlock block (64);
    generatePhase (phasor, block.view(), 4);
    const float endOfFirstCall = phasor.phase;
    generatePhase (phasor, block.view(), 20);

    // Reference: the same ramp stepped by hand.
    juce::SmoothedValue<float> rate (100.0f);
    // The reference ramps over the same 10 steps that the phasor is expected to use.
    rate.reset (10);
    rate.setTargetValue (200.0f);
    float expected = 0.0f;

    for (int i = 0; i < 4; ++i)
        expected = std::fmod (expected + rate.getNextValue() * 0.001f, 1.0f);

    EXPECT_FLOAT_EQ (endOfFirstCall, expected);
    EXPECT_FLOAT_EQ (block.at (0, 0), expected);   // second call starts where the first ended

    for (int i = 0; i < 20; ++i)
    {
        // Both channels carry the same pre-increment phase because no offsets are set.
        EXPECT_FLOAT_EQ (block.at (0, i), expected) << i;
        EXPECT_FLOAT_EQ (block.at (1, i), expected) << i;
        expected = std::fmod (expected + rate.getNextValue() * 0.001f, 1.0f);
    }

    // 24 samples outrun the 10-step ramp, so the rate has settled.
    EXPECT_FALSE (phasor.rate.isSmoothing());
    EXPECT_FLOAT_EQ (phasor.phase, expected);
}

TEST (Phasor, WorkBufferFollowsTheMaximumBlockAndLongerCallsStayInBounds)
{
    Phasor big;
    preparePhasor (big, makeSpec (48000.0, 8192));
    EXPECT_GE (big.workBuffer.size(), (size_t) 8192);

    // Ramping calls longer than the work buffer match one prepared for them.
    Phasor small;
    preparePhasor (small, makeSpec (48000.0, 16));

    // Identical ramps and offsets mean any difference can only come from the 16-sample work
    // buffer.
    for (auto* p : { &big, &small })
    {
        p->rate.setCurrentAndTargetValue (3.0f);
        p->rate.setTargetValue (40.0f);
        p->secondChannelOffset = 0.3f;
    }

    PhaseBlock expected (5000), actual (5000);
    generatePhase (big, expected.view(), 5000);
    generatePhase (small, actual.view(), 5000);

    // The long call leaves the work buffer at its prepared size and still matches the large
    // phasor.
    EXPECT_EQ (small.workBuffer.size(), (size_t) 16);
    EXPECT_FLOAT_EQ (small.phase, big.phase);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 5000; i += 7)
            ASSERT_FLOAT_EQ (actual.at (ch, i), expected.at (ch, i)) << ch << " " << i;

    // A count beyond the block itself is cut to the block.
    PhaseBlock shortBlock (8);
    // Asking for 100 samples of an 8-sample block must not write past its end.
    EXPECT_NO_FATAL_FAILURE (generatePhase (small, shortBlock.view(), 100));
}

TEST (Phasor, NothingHappensForEmptyCalls)
{
    Phasor phasor;
    preparePhasor (phasor, makeSpec (44100.0, 32));
    phasor.phase = 0.4f;

    PhaseBlock block (32);
    EXPECT_FALSE (generatePhase (phasor, block.view(), 0));
    // A negative count acts like zero: no wrap, unchanged phase, and the block keeps its cleared
    // zeros.
    EXPECT_FALSE (generatePhase (phasor, block.view(), -5));
    EXPECT_FLOAT_EQ (phasor.phase, 0.4f);
    EXPECT_EQ (block.buffer.getMagnitude (0, 32), 0.0f);
}

TEST (SlewSmoother, RiseOnlyCoefficientsHoldTheRunningMaximum)
{
    SlewSmoother smoother;
    // With these coefficients the expected output is the running maximum: rises pass through at
    // once and falls are held.
    smoother.coefRise = 1.0f;
    smoother.coefFall = 0.0f;

    const float input[] = { 0.2f, 0.5f, 0.1f, 0.7f, 0.3f, 0.0f };
    const float expected[] = { 0.2f, 0.5f, 0.5f, 0.7f, 0.7f, 0.7f };

    PhaseBlock block (6, 1);
    for (int i = 0; i < 6; ++i)
        block.buffer.setSample (0, i, input[i]);

    processSlewSmoother (smoother, block.view(), 6);

    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ (block.at (0, i), expected[i]);
}

TEST (SlewSmoother, SettledStatesBecomeExactlyZero)
{
    SlewSmoother smoother;
    smoother.coefRise = smoother.coefFall = 0.5f;
    // Opposite-signed starting states show that decay on silence ends at exactly zero on both
    // channels.
    smoother.state[0] = 1.0f;
    smoother.state[1] = -1.0f;

    PhaseBlock silence (64);
    processSlewSmoother (smoother, silence.view(), 64);

    EXPECT_EQ (smoother.state[0], 0.0f);
    EXPECT_EQ (smoother.state[1], 0.0f);
}

TEST (LfoShapes, CubicCurveMeetsItsEndsAndKnownPoints)
{
    const float controlPoints[][4] = {
        { 0.1f, 1.5f, 0.9f, -0.5f }, { 0.0f, 0.0f, 1.0f, 1.0f }, { 0.0f, 1.0f, 1.0f, 0.0f }, { 0.42f, 0.0f, 0.58f, 1.0f },
    };

    for (const auto& p : controlPoints)
    {
        // Every control set must map 0 to exactly 0 and 1 to within 1e-6 of 1, even with control
        // values outside 0..1.
        EXPECT_FLOAT_EQ (solveCubicCurve (0.0f, p[0], p[1], p[2], p[3]), 0.0f);
        EXPECT_NEAR (solveCubicCurve (1.0f, p[0], p[1], p[2], p[3]), 1.0f, 1.0e-6f);
    }

    // The points at 0.1 and 0.9 mirror each other around 0.5 (0.4874 + 0.5126 = 1). The middle
    // cases carry a looser 0.01 tolerance.
    const struct { float x, y, tolerance; } cases[] = {
        { 0.1f, 0.4874f, 1.0e-4f }, { 0.5f, 0.5f, 1.0e-4f }, { 0.9f, 0.5126f, 1.0e-4f },
        { 0.3f, 0.59f, 0.01f }, { 0.7f, 0.41f, 0.01f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (solveCubicCurve (c.x, 0.1f, 1.5f, 0.9f, -0.5f), c.y, c.tolerance) << "x " << c.x;
}

TEST (LfoShapes, CatalogueValues)
{
    // Each entry is a shape index, an input phase and the expected output within 1e-4. Shape 14
    // drops from 1 to 0 between 0.5 and 0.51.
    const struct { int index; float x, y; } cases[] = {
        { 0, 0.0f, 0.0f }, { 0, 0.5f, 1.0f }, { 0, 0.25f, 0.42f },
        { 1, 0.0f, 1.0f }, { 1, 0.5f, 0.0f },
        { 2, 0.25f, 0.5f }, { 2, 0.5f, 1.0f }, { 2, 0.75f, 0.5f },
        { 3, 0.0f, 1.0f }, { 3, 0.5f, 0.0f }, { 3, 0.75f, 0.5f },
        { 4, 0.5f, 1.0f }, { 4, 0.25f, 0.2031f },
        { 5, 0.25f, 0.1436f }, { 5, 0.75f, 0.8123f },
        { 6, 0.3f, 0.3f },
        { 7, 0.25f, 0.0718f }, { 7, 0.5f, 0.5f }, { 7, 0.75f, 0.9282f },
        { 8, 0.1f, 0.4874f },
        { 9, 0.3f, 0.7f },
        { 10, 0.25f, 0.9282f }, { 10, 0.75f, 0.0718f },
        { 11, 0.5f, 0.9375f },
        { 12, 0.2f, 0.371428f }, { 12, 0.5f, 0.5f }, { 12, 0.8f, 0.628572f },
        { 13, 0.2f, 0.628572f }, { 13, 0.5f, 0.5f }, { 13, 0.8f, 0.371428f },
        { 14, 0.5f, 1.0f }, { 14, 0.51f, 0.0f },
        { 15, 0.25f, 0.99682f }, { 15, 0.75f, 0.00318f }, { 16, 0.25f, 0.99682f },
        { 17, 0.3f, 1.0f },
        { 18, 0.5f, 1.0f }, { -1, 0.5f, 1.0f },   // outside the catalogue: shape 0
    };

    for (const auto& c : cases)
        EXPECT_NEAR (makeLfoShapeFunction (c.index) (c.x), c.y, 1.0e-4f) << "shape " << c.index << " at " << c.x;
}
