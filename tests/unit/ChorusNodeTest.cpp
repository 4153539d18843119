#include <gtest/gtest.h>

#include "common/SingleNodeRig.h"
#include "dsp/ExpSkew.h"
#include "fx/nodes/Chorus.h"

#include <algorithm>

namespace
{
struct DelayRange { double lowest = 1.0e9, highest = 0.0; double widestGap = 0.0; };

// Clicks spaced further apart than the longest delay; the position of each
// click's loudest echo is the delay at that moment.
DelayRange measureDelays (singlenode::NodeRig& rig, int spacing, double seconds)
{
    juce::AudioBuffer<float> audio (2, (int) (seconds * rig.sampleRate));
    audio.clear();
    for (int i = 0; i < audio.getNumSamples(); i += spacing)
        for (int ch = 0; ch < 2; ++ch)
            audio.setSample (ch, i, 1.0f);

    rig.process (audio);

    DelayRange range;
    for (int click = ((int) rig.sampleRate / spacing + 1) * spacing; click + spacing <= audio.getNumSamples(); click += spacing)
    {
        int at[2] = {};
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto* y = audio.getReadPointer (ch, click);
            at[ch] = (int) (std::max_element (y, y + spacing, [] (float a, float b) { return std::abs (a) < std::abs (b); }) - y);
        }
        range.lowest = std::min (range.lowest, (double) at[0]);
        range.highest = std::max (range.highest, (double) at[0]);
        range.widestGap = std::max (range.widestGap, (double) std::abs (at[0] - at[1]));
    }
    return range;
}
} // namespace

TEST (ChorusNode, DelaySweepsFromSevenMsByFifteenMsTimesDepth)
{
    struct Case { double rate; float depth; };
    // At 768 kHz the deepest sweep reaches 14016 samples, past the 8191 slots
    // that hold it up to 448 kHz.
    const Case cases[] = { { 48000.0, 1.0f }, { 48000.0, 0.0f }, { 48000.0, 0.5f }, { 96000.0, 1.0f }, { 768000.0, 1.0f } };

    for (const auto& c : cases)
    {
        singlenode::NodeRig rig (std::make_unique<QvFxNode_Chorus>(), c.rate);
        rig.params = { 0.0f, c.depth, 0.0f, 1.0f };   // slowest rate: 0.1 Hz
        const auto range = measureDelays (rig, (int) (c.rate * 0.0185), 11.5);

        // The 128-point shape table peaks at (1 - 1 / 127)^2 between its two middle points.
        const double depth = (expSkew20 (c.depth) * 0.6 + 0.15) * std::pow (1.0 - 1.0 / 127.0, 2.0);
        EXPECT_NEAR (range.lowest, c.rate * 0.007, 3.0) << c.rate << " Hz, depth " << c.depth;
        EXPECT_NEAR (range.highest, c.rate * (0.007 + 0.015 * depth), 4.0)
            << c.rate << " Hz, depth " << c.depth;
    }
}

TEST (ChorusNode, WidthSetsTheChannelsSweepsApart)
{
    for (float width : { 0.0f, 1.0f })
    {
        singlenode::NodeRig rig (std::make_unique<QvFxNode_Chorus>(), 48000.0);
        rig.params = { 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, width };
        const auto range = measureDelays (rig, 888, 11.5);
        const double sweep = range.highest - range.lowest;

        // 0.05 of a cycle apart: the sweeps nearly agree; 0.45 apart: they nearly oppose.
        if (width == 0.0f)
            EXPECT_LT (range.widestGap, 0.3 * sweep);
        else
            EXPECT_GT (range.widestGap, 0.8 * sweep);
    }
}

TEST (ChorusNode, OutputIsWetOnly)
{
    // A tone that starts now has not reached the output before the shortest delay.
    singlenode::NodeRig rig (std::make_unique<QvFxNode_Chorus>(), 48000.0);
    rig.params = { 0.5f, 0.5f, 0.0f, 1.0f };
    const auto out = rig.runSine (1000.0, 0.05);
    EXPECT_EQ (out.getMagnitude (0, (int) (48000 * 0.007) - 1), 0.0f);
    EXPECT_GT (out.getMagnitude ((int) (48000 * 0.02), 1000), 0.4f);
}

namespace
{
struct ChorusRingProbe : QvFxNode_Chorus
{
    int subnormalsInRing() const
    {
        int count = 0;
        for (size_t c = 0; c < ringBuffer.getNumChannels(); ++c)
            for (size_t i = 0; i < ringBuffer.getNumSamples(); ++i)
                count += std::fpclassify (ringBuffer.getSample ((int) c, (int) i)) == FP_SUBNORMAL ? 1 : 0;
        return count;
    }
};
} // namespace

TEST (ChorusNode, TailLeavesNoSubnormalsInTheRing)
{
    // Noise, then silence while the tail dies away, flush-to-zero off.
    auto probe = std::make_unique<ChorusRingProbe>();
    auto* ring = probe.get();
    singlenode::NodeRig rig (std::move (probe), 48000.0, 512);
    rig.params = { 0.5f, 1.0f, 0.0f, 1.0f };
    int worst = 0;
    rig.afterBlock = [&] (int done) { if (done > 24000) worst = std::max (worst, ring->subnormalsInRing()); };

    juce::AudioBuffer<float> audio (2, 48000 * 6);
    audio.clear();
    juce::Random random (3);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 24000; ++i)
            audio.setSample (ch, i, random.nextFloat() - 0.5f);
    rig.process (audio);
    EXPECT_EQ (worst, 0);
}
