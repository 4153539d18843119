#include <gtest/gtest.h>

#include "common/DspTestHelpers.h"
#include "common/NodeRig.h"
#include "dsp/NodeDelayLine.h"
#include "fx/NodeRates.h"
#include "fx/nodes/MTapDelay.h"

#include <cmath>
#include <limits>

using namespace noderig;

namespace
{
FxNodeParams tapParams (float time, float spread, float feedback, bool width = false)
{
    FxNodeParams p;
    p.knob1 = time;
    p.knob2 = spread;
    p.knob3 = feedback;
    p.knob4 = 1.0f;
    p.button2 = width ? 1.0f : 0.0f;
    return p;
}

float spreadFactor (float knob)
{
    return std::pow (1.0f - knob, 1.378f) * 0.65f + 0.25f;
}

constexpr int settled = 8192; // duck and spread ramps of the first blocks are over (blocks of 64 at 48 kHz)
} // namespace

TEST (NodeDelayLine, ReadsInterpolatedDelaysAndWrapsOverItsLength)
{
    NodeDelayLine line;
    line.prepare (1000.0, 0.01f); // 10 samples
    ASSERT_EQ (line.length, 10);

    // Write a ramp 1, 2, 3, ... and read behind the slot written next.
    for (int i = 1; i <= 25; ++i)
        line.write (0, (float) i);

    EXPECT_NEAR (line.read (0, 0.001f), 25.0f, 1.0e-3f);  // one sample back: the newest
    EXPECT_NEAR (line.read (0, 0.0035f), 22.5f, 1.0e-3f); // between 23 and 22
    EXPECT_NEAR (line.read (0, 0.009f), 17.0f, 1.0e-3f);  // longest whole delay with its neighbour
    EXPECT_EQ (line.read (1, 0.002f), 0.0f);              // the other channel is untouched

    line.clear();
    EXPECT_FLOAT_EQ (line.read (0, 0.004f), 0.0f);
}

// A line is sized for the rate it reads at, held to [1000 Hz, 768 kHz]: a rate
// of 1.5e10 Hz once overflowed its int slot count (a clear through a null
// pointer), one of 1.5e9 Hz asked the multi-tap's four lines for 48 GB. Every
// slot of the line it gets is written and read back inside it.
TEST (NodeDelayLine, AnyRateGivesALineOfBoundedLengthThatItStaysInside)
{
    struct Case { double rate; int length; };
    const Case cases[] = {
        { 48000.0, 48000 }, { 768000.0, 768000 }, { 768001.0, 768000 }, { 1.5e9, 768000 }, { 1.5e10, 768000 },
        { 1.0e300, 768000 }, { std::numeric_limits<double>::infinity(), 768000 }, { 1.2, 1000 }, { 0.0, 1000 },
        { -48000.0, 1000 }, { std::numeric_limits<double>::quiet_NaN(), 1000 },
    };

    for (const auto& c : cases)
    {
        NodeDelayLine line;
        line.prepare (c.rate, 1.0f);
        ASSERT_EQ (line.length, c.length) << c.rate << " Hz";

        for (int i = 0; i < 2 * line.length + 3; ++i)
            for (int ch = 0; ch < 2; ++ch)
                line.write (ch, 1.0f);

        // The longest delay asked for lands on the oldest slot and its neighbour.
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (line.read (ch, 2.0f), 1.0f) << c.rate << " Hz";
    }
}

TEST (MTapDelay, TapsLieAtSpreadScaledFractionsOfTheTime)
{
    struct Case
    {
        float spread;
        bool width;
    };

    // Spread 0, 0.5, 1 give h = 0.9, 0.5, 0.25; Width shortens the right time to 0.9.
    const Case cases[] = { { 0.0f, false }, { 0.5f, false }, { 1.0f, false }, { 0.5f, true } };

    const double rate = 48000.0;
    const float fs = 48000.0f;
    const float time = logInterpolate (0.5f, 0.03f, 1.0f);

    for (const auto& c : cases)
    {
        Driver delay (std::make_unique<QvFxNode_MTapDelay>(), rate, 64);
        const float h = spreadFactor (c.spread);
        const float d = time * (c.width ? 0.9f : 1.0f);
        const int lines[4] = { (int) std::floor (d * (h * h * h) * fs), (int) std::floor (d * (h * h) * fs),
                               (int) std::floor (d * h * fs), (int) std::floor (d * fs) };

        auto input = impulse (2, settled + 4 * (int) (time * fs), settled, 1);
        input.applyGain (0.01f); // keeps the saturator linear
        const auto out = delay.run (input, tapParams (0.5f, c.spread, 0.5f, c.width));

        // One sample of latch before the first line, then each line's delay.
        int expected = settled + 1;
        for (int tap = 0; tap < 3; ++tap)
        {
            expected += lines[tap];
            const int from = tap == 0 ? settled : expected - lines[tap] / 2;
            const int at = loudestAt (out, 1, from, expected + lines[tap + 1] / 2);
            EXPECT_GE (at, expected) << "spread " << c.spread << " tap " << tap + 1;
            EXPECT_LE (at, expected + 2) << "spread " << c.spread << " tap " << tap + 1;
        }
    }
}

TEST (MTapDelay, TapWeightsAndFeedbackGain)
{
    struct Case
    {
        float knob3, gain;
    };

    // G = v^0.9 x 0.97 + 0.08: FBK 0 still feeds back.
    const Case cases[] = { { 0.0f, 0.08f + 0.97f * std::pow (0.0001f, 0.9f) }, { 0.5f, 0.5998f }, { 1.0f, 1.05f } };

    const double rate = 48000.0;
    const float fs = 48000.0f;
    const float time = logInterpolate (0.5f, 0.03f, 1.0f);
    const float h = spreadFactor (0.5f);
    const int lines[4] = { (int) (time * h * h * h * fs), (int) (time * h * h * fs), (int) (time * h * fs), (int) (time * fs) };
    const int cycle = lines[0] + lines[1] + lines[2] + lines[3] + 1;
    const int length = 240;

    for (const auto& c : cases)
    {
        Driver delay (std::make_unique<QvFxNode_MTapDelay>(), rate, 64);
        const auto out = delay.run (burst (2, settled + 2 * cycle + lines[0] + 2 * length, settled, length, 1000.0, rate, 0.02f),
                                    tapParams (0.5f, 0.5f, c.knob3));

        auto tapPeak = [&] (int start) { return peak (out, 0, start, start + length + 50); };
        const int t1 = settled + 1 + lines[0];
        const float tap1 = tapPeak (t1);
        const float tap2 = tapPeak (t1 + lines[1]);
        const float tap3 = tapPeak (t1 + lines[1] + lines[2]);
        const float again = tapPeak (t1 + cycle);

        // 0.91 x 0.85 x 4.1 / 4, the saturator's slope and the 160 Hz high-pass at 1 kHz.
        EXPECT_NEAR (tap1 / 0.02f, 0.7928f * 1.0043f * 0.9874f, 0.015f) << c.knob3;
        EXPECT_NEAR (tap2 / tap1, 0.9f / 0.85f, 0.01f) << c.knob3;
        EXPECT_NEAR (tap3 / tap1, 0.95f / 0.85f, 0.01f) << c.knob3;
        EXPECT_NEAR (again / tap1, c.gain * 1.0043f * 0.9874f, c.gain * 0.03f) << c.knob3;
    }
}

TEST (MTapDelay, FullFeedbackStaysBoundedInStereoAndMono)
{
    // FBK 1 (G = 1.05) with Width on and whole-sample line delays ("1/4" at
    // 120 bpm, Spread 1): the loop gain is above 1, so the repeats build up
    // until the saturator caps them, with one channel as with two.
    for (int channels : { 2, 1 })
    {
        constexpr double rate = 48000.0;
        Driver delay (std::make_unique<QvFxNode_MTapDelay>(), rate, 512, channels);
        auto input = silence (channels, (int) rate * 90);
        juce::Random random (7);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < 4800; ++i)
                input.setSample (c, i, 0.3f * (random.nextFloat() * 2.0f - 1.0f));

        auto params = tapParams (15.5f / 21.9999f, 1.0f, 1.0f, true);
        params.button1 = 1.0f;
        auto out = delay.run (input, params);
        const float late = peak (out, 0, (int) rate * 80, (int) rate * 90);
        EXPECT_GT (late, 0.1f) << channels;
        EXPECT_LT (late, 21.0f) << channels;
        EXPECT_TRUE (dsptest::allClean (juce::dsp::AudioBlock<float> (out))) << channels;
    }
}

TEST (NodeDelayLine, ANewRateForgetsTheCachedDelaySplit)
{
    // The same time read before and after a rate change must land at that
    // time in samples of the new rate, whichever way the rate moves.
    struct Case { double from, to; float seconds; };
    const Case cases[] = { { 48000.0, 96000.0, 0.5f }, { 96000.0, 48000.0, 0.9f }, { 96000.0, 22050.0, 0.95f } };

    for (const auto& c : cases)
    {
        NodeDelayLine line;
        line.prepare (c.from, 1.0f);
        line.write (0, 1.0f);
        line.read (0, c.seconds);

        line.prepare (c.to, 1.0f);
        for (int i = 1; i <= line.length; ++i)
            line.write (0, (float) i);

        // The newest sample is length; `seconds` back is length - whole delay + 1.
        const int whole = (int) std::floor (c.seconds * (float) c.to);
        EXPECT_NEAR (line.read (0, c.seconds), (float) (line.length - whole + 1), 1.0f)
            << c.from << " -> " << c.to;
    }
}

TEST (MTapDelay, TapsKeepTheirTimesWhenTheHostChangesRate)
{
    // Time 0.85 (about 0.55 s), spread 0.5: the first tap after a rate change
    // sits where it does in a node prepared at that rate from the start.
    const float time = logInterpolate (0.85f, 0.03f, 1.0f);
    const float h = spreadFactor (0.5f);

    for (auto [from, to] : { std::pair { 48000.0, 96000.0 }, std::pair { 96000.0, 48000.0 } })
    {
        Driver delay (std::make_unique<QvFxNode_MTapDelay>(), from, 64);
        delay.run (impulse (2, (int) from, 100), tapParams (0.85f, 0.5f, 0.5f));

        delay.node->prepare ({ to, 64, 2 });
        auto input = impulse (2, settled + 4 * (int) (time * (float) to), settled, 1);
        input.applyGain (0.01f);
        auto out = delay.run (input, tapParams (0.85f, 0.5f, 0.5f));

        const int expected = settled + 1 + (int) std::floor (time * h * h * h * (float) to);
        const int at = firstAbove (out, 1, 1.0e-4f, settled);
        EXPECT_NEAR (at, expected, 2) << from << " -> " << to << ": first tap at " << (at - settled) / to * 1000.0 << " ms";
        EXPECT_TRUE (dsptest::allClean (juce::dsp::AudioBlock<float> (out))) << from << " -> " << to;
    }
}
