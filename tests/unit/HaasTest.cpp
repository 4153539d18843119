#include <gtest/gtest.h>

#include "common/NodeRig.h"
#include "fx/nodes/Haas.h"

#include <cmath>

using namespace noderig;

namespace
{
FxNodeParams haasParams (float left, float right, float gain)
{
    FxNodeParams p;
    p.knob1 = left;
    p.knob2 = right;
    p.knob3 = gain;
    return p;
}

// Delay in samples set by a delay knob: exactly 0 at 0, else 0.5 to 40 ms.
float knobDelaySamples (float knob, float fs)
{
    return (knob > 0.0f ? (0.04f - 0.0005f) * knob + 0.0005f : 0.0f) * fs;
}
} // namespace

TEST (Haas, EachSideIsDelayedByItsKnobTime)
{
    struct Case
    {
        double rate;
        float left, right;
    };

    const Case cases[] = {
        { 48000.0, 0.0f, 0.0f },  // one sample each
        { 48000.0, 1.0f, 0.0f },  // 1920 samples and one sample
        { 44100.0, 0.5f, 0.25f }, // fractional delays
        { 22050.0, 0.0001f, 1.0f },
        { 192000.0, 1.0f, 0.7f },  // 7680 samples fit the ring
    };

    for (const auto& c : cases)
    {
        Driver haas (std::make_unique<QvFxNode_Haas>(), c.rate, 256);
        const float fs = (float) c.rate;
        const auto out = haas.run (impulse (2, (int) (fs * 0.05f), 0), haasParams (c.left, c.right, 0.0f));

        const float delays[2] = { knobDelaySamples (c.left, fs), knobDelaySamples (c.right, fs) };
        for (int ch = 0; ch < 2; ++ch)
        {
            // The impulse is shared linearly between the two neighbouring samples.
            const int whole = juce::jmax (1, (int) std::floor (delays[ch]));
            const float fraction = delays[ch] >= 1.0f ? delays[ch] - std::floor (delays[ch]) : 0.0f;
            EXPECT_EQ (firstAbove (out, ch, 0.0f), whole) << c.rate << " ch " << ch;
            EXPECT_NEAR (out.getSample (ch, whole), 1.0f - fraction, 1.0e-3f) << c.rate << " ch " << ch;
            EXPECT_NEAR (out.getSample (ch, whole + 1), fraction, 1.0e-3f) << c.rate << " ch " << ch;
            EXPECT_NEAR (out.getMagnitude (ch, whole + 2, out.getNumSamples() - whole - 2), 0.0f, 1.0e-7f);
        }
    }
}

TEST (Haas, GainKnobAddsUpToTwelveDecibels)
{
    for (auto [knob, gain] : { std::pair { 0.0f, 1.0f }, std::pair { 0.5f, 1.9953f }, std::pair { 1.0f, 3.9811f } })
    {
        Driver haas (std::make_unique<QvFxNode_Haas>(), 48000.0, 64);
        const auto out = haas.run (impulse (2, 2000, 100), haasParams (0.0f, 0.0f, knob));
        EXPECT_NEAR (out.getSample (0, 101), gain, gain * 1.0e-4f) << knob;
        EXPECT_NEAR (out.getSample (1, 101), gain, gain * 1.0e-4f) << knob;
    }
}

TEST (Haas, FullModulationDrivesTheDelayToItsLimits)
{
    struct Case
    {
        float knob, modulation, seconds;
    };

    const Case cases[] = {
        { 0.2f, 1.0f, 0.04f },                                         // 40 ms whatever the knob
        { 0.75f, -1.0f, 2.0f * (0.0395f * 0.75f + 0.0005f) - 0.04f }, // 2 x delayL - 40 ms
        { 0.25f, -1.0f, 0.0f },                                        // floored at 0: one sample
    };

    const double rate = 48000.0;
    for (const auto& c : cases)
    {
        Driver haas (std::make_unique<QvFxNode_Haas>(), rate, 512);
        const int settle = (int) rate * 6; // several time constants of the 0.35 s glide
        const auto out = haas.run (impulse (2, settle + 4096, settle, 0), haasParams (c.knob, c.knob, 0.0f),
                                   [&] (juce::AudioBuffer<float>& lanes, bool* flags, int, int n)
                                   {
                                       flags[0] = true;
                                       juce::FloatVectorOperations::fill (lanes.getWritePointer (0), c.modulation, n);
                                   });

        // The glide settles to within float resolution of its target: a sample or two.
        const int expected = juce::jmax (1, (int) std::lround (c.seconds * 48000.0f));
        EXPECT_NEAR (loudestAt (out, 0, settle, out.getNumSamples()) - settle, expected, 2) << c.knob;
    }
}

TEST (Haas, MonoBlockUsesTheLeftDelay)
{
    Driver haas (std::make_unique<QvFxNode_Haas>(), 48000.0, 64, 1);
    const auto out = haas.run (impulse (1, 3000, 0), haasParams (1.0f, 0.0f, 0.0f));
    EXPECT_EQ (loudestAt (out, 0, 0, 3000), 1920);
}
