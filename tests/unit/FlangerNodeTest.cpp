#include <gtest/gtest.h>

#include "common/SingleNodeRig.h"
#include "fx/nodes/Flanger.h"

#include <algorithm>

TEST (FlangerNode, SweepRunsFromBaseToTotalDelayInSamplesAtEveryRate)
{
    struct Case { double rate; float depth, delay; };
    const Case cases[] = {
        { 48000.0, 0.0f, 1.0f }, { 48000.0, 1.0f, 0.0f }, { 48000.0, 0.5f, 0.5f },
        { 96000.0, 1.0f, 0.0f }, { 22050.0, 0.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        singlenode::NodeRig rig (std::make_unique<QvFxNode_Flanger>(), c.rate);
        rig.params = { 0.3f, c.depth, 0.0f, c.delay };

        const double spread = 0.3 + 0.69 * c.depth * c.depth;
        const double total = 2000.0 * spread * spread;
        const double base = std::max (total * (1.0 - (c.delay * 0.899999 + 0.1)), 1.0);

        // Spaced so that no earlier click's second echo lands in a window.
        const int spacing = std::max (2100, (int) (2.2 * total));
        juce::AudioBuffer<float> audio (2, (int) (8.0 * c.rate) / spacing * spacing);
        audio.clear();
        for (int i = 0; i < audio.getNumSamples(); i += spacing)
            audio.setSample (0, i, 1.0f);
        rig.process (audio);

        double lowest = 1.0e9, highest = 0.0;
        // The Depth ramp takes 1.28 s (block 256) to arrive.
        for (int click = (int) (2.0 * c.rate) / spacing * spacing + spacing; click < audio.getNumSamples(); click += spacing)
        {
            const auto* y = audio.getReadPointer (0, click);
            const auto at = std::max_element (y, y + 2047, [] (float a, float b) { return std::abs (a) < std::abs (b); }) - y;

            // When the rising sweep jumps back past a pending echo, that echo is never read.
            if (std::abs (y[at]) < 0.15f)
                continue;

            lowest = std::min (lowest, (double) at);
            highest = std::max (highest, (double) at);
        }

        // Rate 0.3 is 0.31 Hz: the sweep moves this far between two clicks.
        const double step = (total - base) * spacing * 0.31 / c.rate;
        EXPECT_NEAR (lowest, base, 4.0 + step) << c.rate << " Hz, depth " << c.depth << " delay " << c.delay;
        EXPECT_NEAR (highest, total, 4.0 + step) << c.rate << " Hz, depth " << c.depth << " delay " << c.delay;
    }
}

TEST (FlangerNode, FeedbackStrengthAndPolarity)
{
    // The second echo of a click is the first fed back once more: 0.3 of it at
    // FBK 0, about 0.985 at FBK 1, negative with "+/-".
    struct Case { float fbk, polarity; double ratio; };
    const Case cases[] = { { 0.0f, 0.0f, 0.3 }, { 1.0f, 0.0f, 0.985 }, { 1.0f, 1.0f, -0.985 } };

    for (const auto& c : cases)
    {
        singlenode::NodeRig rig (std::make_unique<QvFxNode_Flanger>(), 48000.0, 64);
        rig.params = { 0.0f, 0.0f, c.fbk, 0.0f, 0.0f, 0.0f, c.polarity };   // delay 162 to 180 samples, slowest sweep
        // Depth and Delay ramps take 240 and 144 blocks to arrive.
        juce::AudioBuffer<float> warmUp (2, 24000);
        warmUp.clear();
        rig.process (warmUp);

        // A short burst of a tone in the feedback band keeps the filters out of the comparison.
        juce::AudioBuffer<float> audio (2, 1024);
        audio.clear();
        for (int i = 0; i < 40; ++i)
            audio.setSample (0, i, (float) std::sin (juce::MathConstants<double>::twoPi * 3000.0 * i / 48000.0));
        rig.process (audio);

        double e1 = 0.0, e2 = 0.0;
        for (int i = 150; i < 300; ++i)   e1 += audio.getSample (0, i) * audio.getSample (0, i);
        for (int i = 300; i < 450; ++i)   e2 += audio.getSample (0, i) * audio.getSample (0, i);
        EXPECT_NEAR (std::sqrt (e2 / e1), std::abs (c.ratio), 0.12) << "fbk " << c.fbk;

        // Sign of the second echo against the first, at the lag where they line up best.
        double best = 0.0;
        for (int lag = 150; lag <= 200; ++lag)
        {
            double cross = 0.0;
            for (int i = 100; i < 300; ++i)
                cross += audio.getSample (0, i) * audio.getSample (0, i + lag);
            if (std::abs (cross) > std::abs (best))
                best = cross;

        }
        EXPECT_EQ (best > 0.0, c.ratio > 0.0) << "fbk " << c.fbk << " polarity " << c.polarity;
    }
}

TEST (FlangerNode, BothChannelsSweepWithoutJumps)
{
    // A 1 kHz sine through a fast full-depth sweep: the largest step between
    // neighbouring output samples shows a jump of the delay (a click).
    singlenode::NodeRig rig (std::make_unique<QvFxNode_Flanger>(), 48000.0);
    rig.params = { 0.8f, 1.0f, 0.5f, 0.5f, 0.0f, 1.0f };
    const auto out = rig.runSine (1000.0, 4.0, 0.5f);

    float largest[2] = {};
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 96000; i < out.getNumSamples(); ++i)
            largest[ch] = std::max (largest[ch], std::abs (out.getSample (ch, i) - out.getSample (ch, i - 1)));

    EXPECT_LT (largest[0], 1.5f * largest[1]) << largest[0] << " against " << largest[1];
}

namespace
{
template <typename Node>
struct RingProbe : Node
{
    int subnormalsInRing() const
    {
        int count = 0;
        for (size_t c = 0; c < this->ringBuffer.getNumChannels(); ++c)
            for (size_t i = 0; i < this->ringBuffer.getNumSamples(); ++i)
                count += std::fpclassify (this->ringBuffer.getSample ((int) c, (int) i)) == FP_SUBNORMAL ? 1 : 0;
        return count;
    }
};

// Noise, then seconds of silence while the feedback tail dies away, with the
// thread's flush-to-zero off: the ring never holds a subnormal number.
template <typename Node>
int subnormalsInTail (const FxNodeParams& params)
{
    auto probe = std::make_unique<RingProbe<Node>>();
    auto* ring = probe.get();
    singlenode::NodeRig rig (std::move (probe), 48000.0, 512);
    rig.params = params;
    int worst = 0;
    rig.afterBlock = [&] (int done) { if (done > 24000) worst = std::max (worst, ring->subnormalsInRing()); };

    juce::AudioBuffer<float> audio (2, 48000 * 6);
    audio.clear();
    juce::Random random (3);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 24000; ++i)
            audio.setSample (ch, i, random.nextFloat() - 0.5f);
    rig.process (audio);
    return worst;
}
} // namespace

TEST (FlangerNode, TailLeavesNoSubnormalsInTheRing)
{
    EXPECT_EQ (subnormalsInTail<QvFxNode_Flanger> ({ 0.5f, 1.0f, 0.0f, 0.5f }), 0);
}
