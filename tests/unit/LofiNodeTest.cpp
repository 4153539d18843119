#include <gtest/gtest.h>

#include "common/NodeTestRig.h"
#include "fx/nodes/Lofi.h"

namespace
{
constexpr double fs = 48000.0;

FxNodeParams lofiParams (float bits, float rate, bool shaped = false)
{
    FxNodeParams p;
    p.knob1 = bits;
    p.knob2 = rate;
    p.knob3 = 0.0f;
    p.knob4 = 1.0f;
    p.button1 = shaped ? 1.0f : 0.0f;
    return p;
}

juce::AudioBuffer<float> crushed (const FxNodeParams& p, double frequency, float amplitude, int channels = 1)
{
    QvFxNode_Lofi node;
    nodetest::prepare (node, fs, 512, channels);
    auto audio = nodetest::sine (channels, (int) fs, frequency, fs, amplitude);
    nodetest::run (node, audio, p, 512);
    return audio;
}

float errorRms (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& reference)
{
    double sum = 0.0;
    const int start = a.getNumSamples() / 2;
    for (int i = start; i < a.getNumSamples(); ++i)
    {
        const double e = a.getSample (0, i) - reference.getSample (0, i);
        sum += e * e;
    }
    return (float) std::sqrt (sum / (a.getNumSamples() - start));
}
} // namespace

TEST (LofiNode, QuantisationNoiseFollowsTheBitDepth)
{
    const auto clean = crushed (lofiParams (1.0f, 1.0f), 997.0, 0.8f);
    EXPECT_NEAR (nodetest::rms (clean, 0, 24000, 48000), 0.8f * 0.999f / std::sqrt (2.0f), 0.01f);

    for (bool shaped : { false, true })
        for (float bits : { 0.0f, 0.5f, 0.75f })
        {
            const auto out = crushed (lofiParams (bits, 1.0f, shaped), 997.0, 0.8f);
            const float steps = juce::jmax (std::pow (2.0f, bits * bits * 14.0f + 1.0f), 2.0f);
            const float expected = (1.0f / steps) / std::sqrt (12.0f) * 1.11f;
            const float measured = errorRms (out, clean);
            // Noise shaping lifts the total noise, moving it up in frequency.
            EXPECT_GT (measured, expected * 0.5f) << bits << " " << shaped;
            EXPECT_LT (measured, expected * (shaped ? 3.0f : 1.3f)) << bits << " " << shaped;
        }
}

TEST (LofiNode, SampleHoldRateFromTheKnob)
{
    // A sine at exactly the hold rate is held at one phase: only DC, which the
    // high-pass removes. A lower tone survives as a stepped wave.
    struct Case { float knob; int hold; };
    for (const auto c : { Case { 0.0f, 333 }, Case { 0.5f, 3 } })
    {
        const double holdRate = fs / c.hold;
        const auto atRate = crushed (lofiParams (1.0f, c.knob), holdRate, 0.5f);
        const auto atHalf = crushed (lofiParams (1.0f, c.knob), holdRate * 0.37, 0.5f);
        EXPECT_LT (nodetest::rms (atRate, 0, 40000, 48000), 0.01f) << c.knob;
        EXPECT_GT (nodetest::rms (atHalf, 0, 40000, 48000), 0.1f) << c.knob;
    }
}

TEST (LofiNode, PlainModeGatesQuietInput)
{
    const auto gated = crushed (lofiParams (1.0f, 1.0f), 440.0, 0.011f);
    EXPECT_EQ (gated.getMagnitude (0, gated.getNumSamples()), 0.0f);

    const auto passed = crushed (lofiParams (1.0f, 1.0f), 440.0, 0.0115f);
    EXPECT_GT (passed.getMagnitude (0, passed.getNumSamples()), 0.0f);
}

TEST (LofiNode, ANewUnitStartsAtItsBitDepth)
{
    // 16 bit from the first block: the first 10 ms (ten 64-sample blocks at
    // 48 kHz, ten steps of the bit ramp) are as clean as the rest.
    QvFxNode_Lofi node;
    nodetest::prepare (node, fs, 64, 1);
    auto audio = nodetest::sine (1, 4800, 1000.0, fs, 0.5f);
    const auto input = nodetest::sine (1, 4800, 1000.0, fs, 0.5f);
    nodetest::run (node, audio, lofiParams (1.0f, 1.0f), 64);

    double error = 0.0, level = 0.0;
    for (int i = 0; i < 480; ++i)
    {
        const double e = audio.getSample (0, i) - 0.999 * input.getSample (0, i);
        error += e * e;
        level += (double) input.getSample (0, i) * input.getSample (0, i);
    }
    EXPECT_LT (10.0 * std::log10 (error / level), -25.0);
}
