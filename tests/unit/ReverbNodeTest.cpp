/*
 * Runs noise bursts, a low tone and constant DC through the reverb node and measures its output
 * with the nodetest helpers. The tests check that tails decay without growing and that the
 * shortest decay reaches exact zeros. They also check that the largest pre-delay is one sample
 * count at every rate, that right-only input excites both outputs differently, and how the damping
 * and decay knobs map to cutoff and loop gain. The last two tests check that DC does not gather in
 * the tank and that low tones fall as far as the decay setting implies.
 */
#include <gtest/gtest.h>

#include "common/AudioTestHelpers.h"
#include "common/NodeTestRig.h"
#include "dsp/ExpSkew.h"
#include "fx/nodes/Reverb.h"

namespace
{
// Knob order is pre-delay, decay, damping, then gain.
FxNodeParams reverbParams (float pre, float decay, float damp = 0.5f, float gain = 0.0f)
{
    FxNodeParams p;
    p.knob1 = pre;
    p.knob2 = decay;
    p.knob3 = damp;
    p.knob4 = gain;
    return p;
}

// A short noise burst on both channels (or only the right), then silence.
juce::AudioBuffer<float> burst (double fs, float seconds, bool rightOnly = false, int startAt = 0)
{
    juce::AudioBuffer<float> audio (2, (int) (fs * seconds));
    audio.clear();
    // A fixed seed makes every burst identical across runs and cases.
    juce::Random random (7);
    // The burst lasts 10 ms from startAt. With rightOnly, channel 0 stays silent.
    for (int i = startAt; i < startAt + (int) (fs * 0.01); ++i)
        for (int ch = rightOnly ? 1 : 0; ch < 2; ++ch)
            audio.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
    return audio;
}

// Returns -1 when the whole channel is zero. Otherwise it returns the index of the reverb's first
// output sample.
int firstNonZero (const juce::AudioBuffer<float>& audio, int channel)
{
    for (int i = 0; i < audio.getNumSamples(); ++i)
        if (audio.getSample (channel, i) != 0.0f)
            return i;
    return -1;
}
} // namespace

TEST (ReverbNode, TailDecaysAndStaysBounded)
{
    constexpr double fs = 48000.0;
    // The longest decay keeps ringing but must not grow.
    struct Case { float decay; float seconds; float lateOverEarly; };
    // At decay 0.5 the last half second must fall below a tenth of the early level. At decay 1 it
    // must only stay below it, and not grow.
    for (const auto c : { Case { 0.5f, 4.0f, 0.1f }, Case { 1.0f, 6.0f, 1.0f } })
    {
        QvFxNode_Reverb node;
        nodetest::prepare (node, fs);
        auto audio = burst (fs, c.seconds);
        nodetest::run (node, audio, reverbParams (0.0f, c.decay), 512);

        const int second = (int) fs;
        // The early window is 0.1 to 0.5 s; the late window is the last half second.
        const float early = nodetest::rms (audio, 0, second / 10, second / 2);
        const float late = nodetest::rms (audio, 0, audio.getNumSamples() - second / 2, audio.getNumSamples());
        EXPECT_GT (early, 0.001f) << c.decay;
        EXPECT_LT (late, early * c.lateOverEarly) << c.decay;
        EXPECT_GT (late, 0.0f) << c.decay;
        // A magnitude bound of 2 catches a tank that has become unstable.
        EXPECT_LT (audio.getMagnitude (0, audio.getNumSamples()), 2.0f) << c.decay;
    }

    // The shortest decay dies out to exact zeros.
    QvFxNode_Reverb node;
    nodetest::prepare (node, fs);
    auto audio = burst (fs, 8.0f);
    nodetest::run (node, audio, reverbParams (0.0f, 0.0f), 512);
    // The last 4800 samples, a tenth of a second at this rate, must be exactly 0.
    EXPECT_EQ (audio.getMagnitude (audio.getNumSamples() - 4800, 4800), 0.0f);
}

TEST (ReverbNode, PreDelayIsFixedInSamplesAtEveryRate)
{
    // The value is computed at 44100 Hz and also expected at 96000 Hz, so the pre-delay does not
    // scale with the rate.
    const int maxPreDelay = (int) (0.25f * expSkew20 (1.0f) * 44100.0f); // about 11025

    for (double fs : { 44100.0, 96000.0 })
    {
        int onset[2] {};
        for (int i = 0; i < 2; ++i)
        {
            QvFxNode_Reverb node;
            nodetest::prepare (node, fs);
            // The burst comes after the pre-delay ramp has settled.
            auto audio = burst (fs, 1.5f, false, (int) (fs * 0.5));
            nodetest::run (node, audio, reverbParams (i == 0 ? 0.0f : 1.0f, 0.5f), 512);
            onset[i] = firstNonZero (audio, 0);
            if (i == 1)
            {
                EXPECT_EQ (node.plateDiffuser().preDelaySamples(), maxPreDelay) << fs;
            }
        }
        // The onset moves by exactly the maximum pre-delay between knob 0 and knob 1.
        EXPECT_EQ (onset[1] - onset[0], maxPreDelay) << fs;
    }
}

TEST (ReverbNode, RightOnlyInputExcitesTwoDifferentOutputs)
{
    QvFxNode_Reverb node;
    nodetest::prepare (node, 48000.0);
    // Only the right channel is fed, yet both outputs must carry a tail from 0.1 s on and differ
    // from each other by more than 0.001.
    auto audio = burst (48000.0, 1.0f, true);
    nodetest::run (node, audio, reverbParams (0.0f, 0.5f), 512);

    EXPECT_GT (nodetest::rms (audio, 0, 4800, 48000), 0.001f);
    EXPECT_GT (nodetest::rms (audio, 1, 4800, 48000), 0.001f);
    float difference = 0.0f;
    for (int i = 4800; i < 48000; ++i)
        difference = juce::jmax (difference, std::abs (audio.getSample (0, i) - audio.getSample (1, i)));
    EXPECT_GT (difference, 0.001f);
}

TEST (ReverbNode, ControlMappings)
{
    // Damping knob 0 maps to an amount near 1, and knob 1 maps to 0.
    EXPECT_NEAR (QvFxNode_Reverb::dampingAmount (0.0f), 1.0f, 1e-3f);
    EXPECT_NEAR (QvFxNode_Reverb::dampingAmount (1.0f), 0.0f, 1e-6f);

    struct Case { double fs; float damp, decay, cutoff, decayGain; };
    const Case cases[] = {
        { 48000.0, 0.0f, 1.0f, 15000.0f, 0.9995f },
        { 48000.0, 1.0f, 0.0f, 200.0f, 0.1f },
        { 22050.0, 0.0f, 0.5f, 22050.0f * 0.49f, std::sqrt (0.5f) * 0.8995f + 0.1f }, // damping kept below Nyquist
    };

    for (const auto& c : cases)
    {
        QvFxNode_Reverb node;
        nodetest::prepare (node, c.fs, 64);
        auto audio = burst (c.fs, 0.5f);
        nodetest::run (node, audio, reverbParams (0.0f, c.decay, c.damp), 64);
        // The tolerance is 0.2 % of the expected cutoff.
        EXPECT_NEAR (node.plateTank().dampingCutoff(), c.cutoff, c.cutoff * 0.002f) << c.fs;
        EXPECT_NEAR (node.plateTank().decayGain(), c.decayGain, 1e-5f) << c.fs;
        EXPECT_TRUE (testhelpers::allFinite (audio));
    }
}

TEST (ReverbNode, DcDoesNotBuildUpInTheTank)
{
    // 0.01 of DC at the longest decay for two minutes: the tank must not
    // gather it (the loop gain at DC would be close to 1 without a block).
    constexpr double fs = 44100.0;
    QvFxNode_Reverb node;
    nodetest::prepare (node, fs);
    const auto params = reverbParams (0.0f, 1.0f);
    juce::AudioBuffer<float> audio (2, (int) fs);
    float level = 0.0f;

    // 120 one-second blocks of 0.01 DC. Only the last second's peak is kept.
    for (int second = 0; second < 120; ++second)
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (audio.getWritePointer (ch), 0.01f, audio.getNumSamples());
        nodetest::run (node, audio, params, 512);
        level = audio.getMagnitude (0, audio.getNumSamples());
    }

    // The output must stay below 0.05, five times the input level.
    EXPECT_LT (level, 0.05f);
}

TEST (ReverbNode, LowTonesDecayAtTheDecaySetting)
{
    // A 60 Hz burst at Decay 1 and 0.7: how far the tail falls from its first
    // half second to its third second. The tank's DC block must leave this be.
    constexpr double fs = 48000.0;
    struct Case { float decay; double fallDb; };
    // At decay 1 the tail falls only about 0.58 dB; at decay 0.7 it falls about 26 dB.
    for (const auto c : { Case { 1.0f, -0.58 }, Case { 0.7f, -26.09 } })
    {
        QvFxNode_Reverb node;
        nodetest::prepare (node, fs);
        auto audio = nodetest::sine (2, (int) (fs * 3.0), 60.0, fs, 0.5f);
        // Keeps the first 0.1 s of the 60 Hz sine and zeroes the rest.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = (int) (fs * 0.1); i < audio.getNumSamples(); ++i)
                audio.setSample (ch, i, 0.0f);
        nodetest::run (node, audio, reverbParams (0.0f, c.decay), 512);

        const double early = nodetest::rms (audio, 0, (int) (fs * 0.1), (int) (fs * 0.6));
        const double late = nodetest::rms (audio, 0, (int) (fs * 2.0), (int) (fs * 3.0));
        // The fall is in dB, late level over early, and must match within 0.3 dB.
        const double fall = 20.0 * std::log10 (late / early);
        EXPECT_NEAR (fall, c.fallDb, 0.3) << c.decay;
    }
}
