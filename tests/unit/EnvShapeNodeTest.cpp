#include <gtest/gtest.h>

#include "common/NodeTestRig.h"
#include "fx/nodes/EnvShape.h"

namespace
{
constexpr double fs = 48000.0;

// Decaying 1 kHz hits, one every 0.5 s, at level 0.5.
juce::AudioBuffer<float> hits (int channels, int count = 3)
{
    const int period = (int) fs / 2;
    juce::AudioBuffer<float> audio (channels, period * count);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const int t = i % period;
            const float sample = 0.5f * std::exp (-(float) t / (0.05f * (float) fs))
                                 * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * t / fs);
            audio.setSample (ch, i, sample);
        }
    return audio;
}

juce::AudioBuffer<float> shaped (float attack, float sustain, juce::AudioBuffer<float> audio)
{
    QvFxNode_EnvShape node;
    nodetest::prepare (node, fs, 512, audio.getNumChannels());
    FxNodeParams p;
    p.knob1 = attack;
    p.knob2 = sustain;
    nodetest::run (node, audio, p, 512);
    return audio;
}

// Last hit only: the first blocks carry the output gain's start ramp.
float transientPeak (const juce::AudioBuffer<float>& a) { return nodetest::peak (a, 0, (int) fs, (int) fs + 240); }
float tailRms (const juce::AudioBuffer<float>& a) { return nodetest::rms (a, 0, (int) fs + 7200, (int) fs + 12000); }
} // namespace

TEST (EnvShapeNode, CentredKnobsPassTheInput)
{
    const auto input = hits (2);
    const auto output = shaped (0.5f, 0.5f, input);
    for (int i = 1000; i < input.getNumSamples(); i += 97)
        EXPECT_NEAR (output.getSample (0, i), input.getSample (0, i), 1e-6f) << i;
}

TEST (EnvShapeNode, AttackShapesTransientsAndSustainShapesTails)
{
    const auto input = hits (2);
    struct Case { float attack, sustain; int transientSign, tailSign; };
    const Case cases[] = {
        { 1.0f, 0.5f, +1, 0 }, { 0.0f, 0.5f, -1, 0 },
        { 0.5f, 1.0f, 0, +1 }, { 0.5f, 0.0f, 0, -1 },
    };

    for (const auto& c : cases)
    {
        const auto out = shaped (c.attack, c.sustain, input);
        const float transientChange = transientPeak (out) / transientPeak (input) - 1.0f;
        const float tailChange = tailRms (out) / tailRms (input) - 1.0f;

        if (c.transientSign != 0)
        {
            EXPECT_GT (transientChange * (float) c.transientSign, 0.1f) << c.attack;
        }
        if (c.tailSign != 0)
        {
            EXPECT_GT (tailChange * (float) c.tailSign, 0.1f) << c.sustain;
        }
    }
}

TEST (EnvShapeNode, OppositeChannelsAreShapedLikeInPhaseOnes)
{
    // The detector follows the channels' magnitudes: L = -R is as loud as L = R.
    const auto inPhase = hits (2);
    auto opposite = hits (2);
    juce::FloatVectorOperations::negate (opposite.getWritePointer (1), opposite.getReadPointer (0), opposite.getNumSamples());

    const auto a = shaped (1.0f, 0.5f, inPhase);
    const auto b = shaped (1.0f, 0.5f, opposite);
    const float inPhaseChange = transientPeak (a) / transientPeak (inPhase) - 1.0f;
    const float oppositeChange = nodetest::peak (b, 1, (int) fs, (int) fs + 240) / transientPeak (inPhase) - 1.0f;
    EXPECT_GT (inPhaseChange, 0.1f);
    EXPECT_NEAR (oppositeChange, inPhaseChange, 0.01f);
}

TEST (EnvShapeNode, SofteningNeverTurnsTheSignalOver)
{
    // Loud in-phase hits with Attack 0: the envelope difference outgrows the
    // signal, but the shaped gain stops at zero instead of flipping polarity.
    auto input = hits (2);
    input.applyGain (1.8f);
    const auto out = shaped (0.0f, 0.5f, input);

    float worst = 1.0f;
    for (int i = (int) fs; i < input.getNumSamples(); ++i)
    {
        const float x = input.getSample (0, i);
        if (std::abs (x) > 0.1f)
            worst = juce::jmin (worst, out.getSample (0, i) / x);
    }
    EXPECT_GT (worst, -0.05f);
}
