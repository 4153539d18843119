/*
 * Tests the compressor node by running fresh, prepared nodes over sines, flat levels and steps
 * through the shared node rig, then reading the output back. compParams places threshold, attack,
 * release, makeup and the 16:1 button into the node's parameter slots. constant builds flat
 * signals, and timeConstantSamples times how long a step takes to cover 1 - 1/e of its travel.
 * Each case builds and prepares its own node, so no state carries over between cases.
 */
#include <gtest/gtest.h>

#include "common/NodeTestRig.h"
#include "fx/nodes/Comp.h"

namespace
{
// Knobs 1 to 4 carry threshold, attack, release and makeup in that order. button1 at 1 selects
// 16:1; otherwise the cases below expect 4:1.
FxNodeParams compParams (float threshold, float attack = 0.0f, float release = 0.5f, float makeup = 0.0f, bool ratio16 = false)
{
    FxNodeParams p;
    p.knob1 = threshold;
    p.knob2 = attack;
    p.knob3 = release;
    p.knob4 = makeup;
    p.button1 = ratio16 ? 1.0f : 0.0f;
    return p;
}

// A gain of 0 gives -inf and a negative gain gives NaN through std::log10, so callers pass
// positive ratios.
float toDb (float gain) { return 20.0f * std::log10 (gain); }

// Channel 0 is always written, so at least one channel is needed. The right value is used only
// when a second channel exists, and any further channels are left uninitialised.
juce::AudioBuffer<float> constant (int channels, int length, float left, float right)
{
    juce::AudioBuffer<float> audio (channels, length);
    for (int i = 0; i < length; ++i)
    {
        audio.setSample (0, i, left);
        if (channels > 1)
            audio.setSample (1, i, right);
    }
    return audio;
}

// First sample from which the output has moved 1 - 1/e of the way from start to end.
int timeConstantSamples (const juce::AudioBuffer<float>& audio, int from, float start, float end)
{
    // Example: a fall from 1 to 1000^-0.75 ≈ 0.00562 puts the mark at 0.00562 + 0.99438 × 0.36788
    // ≈ 0.3714.
    const float mark = end + (start - end) * 0.36787944f;
    // A falling step waits for a sample at or below the mark and a rising one waits for a sample
    // at or above it. The result is the offset from `from`, or -1 if the mark is never reached.
    for (int i = from; i < audio.getNumSamples(); ++i)
        if ((start > end) ? audio.getSample (0, i) <= mark : audio.getSample (0, i) >= mark)
            return i - from;
    return -1;
}
} // namespace

TEST (CompNode, SteadyGainReductionFollowsThresholdAndRatio)
{
    struct Case { float threshold; bool ratio16; float expectedDb; };
    // The threshold knob maps to v^0.7 × 66 - 60 dB, so 0 gives -60 dB and 1 gives +6 dB. At 0.5
    // this is 0.6156 × 66 - 60 ≈ -19.37 dB, and 4:1 removes three quarters of the 0 dB peak's
    // excess, giving about -14.53 dB.
    const float midThresholdDb = std::pow (0.5f, 0.7f) * 66.0f - 60.0f;
    const Case cases[] = {
        { 1.0f, false, 0.0f },                         // +6 dB threshold: full scale untouched
        { 0.0f, false, -45.0f },                       // -60 + 60 / 4
        { 0.0f, true, -60.0f + 60.0f / 16.0f },        // the button gives 16:1
        { 0.5f, false, midThresholdDb * 0.75f },
    };

    for (const auto& c : cases)
    {
        constexpr double fs = 48000.0;
        QvFxNode_Comp node;
        nodetest::prepare (node, fs);
        auto audio = nodetest::sine (2, 48000, 1000.0, fs, 1.0f);
        nodetest::run (node, audio, compParams (c.threshold, 0.0f, 0.5f, 0.0f, c.ratio16), 512);
        // The peak is taken over the last quarter second, after the attack and any start-up ramps
        // have settled.
        EXPECT_NEAR (toDb (nodetest::peak (audio, 0, 36000, 48000)), c.expectedDb, 0.6f) << c.threshold << " " << c.ratio16;
    }
}

TEST (CompNode, AttackTimeInMillisecondsAtAnyRate)
{
    // Running at two rates shows that the attack is set in milliseconds, not in samples.
    for (double fs : { 48000.0, 96000.0 })
        for (float attack : { 0.0f, 0.5f, 1.0f })
        {
            QvFxNode_Comp node;
            nodetest::prepare (node, fs);
            // Silence first, so the start-up ramps have settled before the step.
            const int step = (int) (fs * 0.6);
            // Channel 0 is 1.0 everywhere and then cleared before `step`, which leaves a unit step
            // at 0.6 s.
            auto audio = constant (1, step + (int) fs / 2, 1.0f, 0.0f);
            audio.clear (0, 0, step);
            nodetest::run (node, audio, compParams (0.0f, attack), 256);

            // 0 dBFS against -60 dB at 4:1: the gain falls to 1000^-0.75.
            const float floor = std::pow (1000.0f, -0.75f);
            // The expected count is attackMs(attack) converted to samples. The tolerance is the
            // larger of 2 samples and 3 %.
            const int measured = timeConstantSamples (audio, step, 1.0f, floor) + 1;
            const float expected = QvFxNode_Comp::attackMs (attack) * 0.001f * (float) fs;
            EXPECT_NEAR ((float) measured, expected, juce::jmax (2.0f, expected * 0.03f)) << fs << " " << attack;
        }
}

TEST (CompNode, ReleaseScalesWithTheKnobAndTheRate)
{
    // One second at full scale drives the gain down, then a -66 dB tail below the threshold shows
    // the recovery. The lambda returns the number of samples until the gain is back to 0.5, or -1.
    auto recovery = [] (double fs, float release)
    {
        QvFxNode_Comp node;
        nodetest::prepare (node, fs);
        // Loud for longer than the release knob's ramp, then below the threshold.
        const int loud = (int) fs;
        constexpr float quiet = 0.0005f;
        auto audio = constant (1, (int) fs * 4, 0.0f, 0.0f);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, i < loud ? 1.0f : quiet);
        nodetest::run (node, audio, compParams (0.0f, 0.0f, release), 256);
        // Output over input is the gain; find where it is back above 0.5.
        for (int i = loud; i < audio.getNumSamples(); ++i)
            if (audio.getSample (0, i) / quiet >= 0.5f)
                return i - loud;
        return -1;
    };

    const int shortRelease = recovery (48000.0, 0.3f);
    const int longRelease = recovery (48000.0, 0.7f);
    ASSERT_GT (shortRelease, 0);
    // The ratio of the two recovery times must match the ratio of releaseMs at those knob values.
    EXPECT_NEAR ((float) longRelease / (float) shortRelease,
                 QvFxNode_Comp::releaseMs (0.7f) / QvFxNode_Comp::releaseMs (0.3f), 0.05f);
    // At double the rate the same release takes twice as many samples, so the release is fixed in
    // time.
    EXPECT_NEAR ((float) recovery (96000.0, 0.3f) / (float) shortRelease, 2.0f, 0.02f);
}

TEST (CompNode, DetectorTakesTheLargerMagnitudeAndMakeUpReaches12Db)
{
    // Threshold at -10 dB: a channel at 0.9 of either polarity is above it.
    const float thresholdValue = std::pow (50.0f / 66.0f, 1.0f / 0.7f);
    struct Case { float left, right; bool compressed; };
    // A level of 0.9 is about -0.9 dB and 0.2 is about -14 dB. The last case therefore stays below
    // the threshold on both channels.
    const Case cases[] = { { -0.9f, 0.1f, true }, { 0.9f, 0.1f, true }, { 0.1f, -0.9f, true }, { -0.1f, 0.2f, false } };

    for (const auto& c : cases)
    {
        QvFxNode_Comp node;
        nodetest::prepare (node, 48000.0);
        auto audio = constant (2, 48000, c.left, c.right);
        nodetest::run (node, audio, compParams (thresholdValue), 256);
        // The gain is read on the right channel. In the first two cases only the left channel is
        // loud, so reduction there shows that one detector drives both channels.
        const float gain = audio.getSample (1, 47999) / c.right;
        if (c.compressed)
        {
            EXPECT_LT (gain, 0.9f) << c.left;
        }
        else
        {
            EXPECT_NEAR (gain, 1.0f, 1e-4f) << c.left;
        }
    }

    QvFxNode_Comp node;
    nodetest::prepare (node, 48000.0, 512, 1);
    auto mono = constant (1, 4800, -0.1f, 0.0f);
    nodetest::run (node, mono, compParams (1.0f, 0.5f, 0.5f, 1.0f), 256);
    // The mono node sits at -20 dB, below the +6 dB threshold, so only makeup applies: knob 1
    // gives 10^(12/20) ≈ 3.981.
    EXPECT_NEAR (mono.getSample (0, 4799) / -0.1f, 3.981f, 0.002f);
}
