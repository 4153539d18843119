#include <gtest/gtest.h>

#include "common/NodeTestRig.h"
#include "fx/nodes/Gate.h"

namespace
{
FxNodeParams gateParams (float threshold, float attack = 0.5f, float release = 0.5f, float gain = 0.0f)
{
    FxNodeParams p;
    p.knob1 = threshold;
    p.knob2 = attack;
    p.knob3 = release;
    p.knob4 = gain;
    return p;
}

// Gain on channel 0 after 1.5 s of constant input, long enough for the
// threshold ramp and any early opening's hold and release to have passed.
float gateGainFor (float left, float threshold, int channels = 1, float right = 0.0f)
{
    QvFxNode_Gate node;
    nodetest::prepare (node, 48000.0, 512, channels);
    juce::AudioBuffer<float> audio (channels, 72000);
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        audio.setSample (0, i, left);
        if (channels > 1)
            audio.setSample (1, i, right);
    }
    nodetest::run (node, audio, gateParams (threshold, 0.0f), 256);
    return audio.getSample (0, 71999) / left;
}
} // namespace

TEST (GateNode, OpensOnlyAtOrAboveTheThreshold)
{
    const float threshold05Db = std::pow (0.5f, 0.7f) * 60.0f - 60.0f; // -23.07 dB
    struct Case { float inputDb, threshold; float gain; };
    const Case cases[] = {
        { threshold05Db + 0.05f, 0.5f, 1.0f },
        { threshold05Db - 0.05f, 0.5f, 0.0f },
        { -59.9f, 0.0f, 1.0f },
        { -60.2f, 0.0f, 0.0f },
        { -0.1f, 1.0f, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (gateGainFor (juce::Decibels::decibelsToGain (c.inputDb), c.threshold), c.gain) << c.inputDb;

    // Stereo -0.9 / +0.1 is detected as 0.9, above a -10 dB threshold, like
    // +0.9 / +0.1; a negative mono level opens it as a positive one does.
    const float minus10 = std::pow (50.0f / 60.0f, 1.0f / 0.7f);
    EXPECT_EQ (gateGainFor (-0.9f, minus10, 2, 0.1f), 1.0f);
    EXPECT_EQ (gateGainFor (0.9f, minus10, 2, 0.1f), 1.0f);
    EXPECT_EQ (gateGainFor (-0.5f, minus10), 1.0f);
    EXPECT_EQ (gateGainFor (-0.2f, minus10, 2, 0.25f), 0.0f);

    // Silence stays silence.
    QvFxNode_Gate node;
    nodetest::prepare (node, 48000.0);
    juce::AudioBuffer<float> silence (2, 4096);
    silence.clear();
    nodetest::run (node, silence, gateParams (0.0f));
    EXPECT_EQ (silence.getMagnitude (0, 4096), 0.0f);
}

TEST (GateNode, AttackHoldAndReleaseTimes)
{
    struct Case { double fs; float attack; };
    for (const Case c : { Case { 48000.0, 0.0f }, Case { 48000.0, 1.0f }, Case { 96000.0, 0.0f } })
    {
        QvFxNode_Gate node;
        nodetest::prepare (node, c.fs);
        // Silence while the start-up ramps settle, a burst, then a tail below -60 dB.
        const int start = (int) (c.fs * 0.6);
        const int end = start + (int) c.fs;
        auto audio = juce::AudioBuffer<float> (1, end + (int) (c.fs * 1.5));
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, i < start ? 0.0f : (i < end ? 0.5f : 0.0001f));
        auto input = audio;
        nodetest::run (node, audio, gateParams (0.0f, c.attack, 0.5f), 256);

        const float riseSamples = QvFxNode_Gate::attackMs (c.attack) * 0.001f * (float) c.fs;
        const float releaseSamples = QvFxNode_Gate::releaseMs (0.5f) * 0.001f * (float) c.fs;
        EXPECT_EQ (node.holdSamples(), (int) std::nearbyint (releaseSamples));
        auto gainAt = [&] (int i) { return audio.getSample (0, i) / input.getSample (0, i); };

        // Linear rise: half open half way through the attack, fully open after it.
        const int half = (int) (riseSamples * 0.5f);
        EXPECT_NEAR (gainAt (start + half), (float) (half + 1) / riseSamples, 0.01f) << c.fs << " " << c.attack;
        EXPECT_EQ (gainAt (start + (int) riseSamples + 2), 1.0f);

        // The quiet tail is held open, then released linearly.
        const int hold = node.holdSamples();
        EXPECT_NEAR (gainAt (end + hold - 10), 1.0f, 1e-6f);
        EXPECT_NEAR (gainAt (end + hold + (int) (releaseSamples * 0.5f)), 0.5f, 0.01f);
        EXPECT_EQ (gainAt (end + hold + (int) releaseSamples + 10), 0.0f);
    }

    // 286.37 ms of hold at 48 kHz for release 0.5.
    QvFxNode_Gate node;
    nodetest::prepare (node, 48000.0);
    EXPECT_NEAR (node.holdSamples(), 13746, 2);
}

TEST (GateNode, ANewGateHoldsQuietInputBackFromItsFirstSample)
{
    // A -40 dBFS sine stays below Thresh 0.5 (-23 dB): not one sample may
    // pass while the threshold would still be on its way up from -60 dB.
    for (int blockSize : { 64, 512 })
        for (double rate : { 44100.0, 96000.0 })
        {
            QvFxNode_Gate node;
            nodetest::prepare (node, rate, blockSize);
            juce::AudioBuffer<float> audio (2, (int) rate);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < audio.getNumSamples(); ++i)
                    audio.setSample (c, i, 0.01f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / rate));

            nodetest::run (node, audio, gateParams (0.5f), blockSize);
            EXPECT_EQ (audio.getMagnitude (0, audio.getNumSamples()), 0.0f) << rate << " Hz, blocks of " << blockSize;
        }
}
