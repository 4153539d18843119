#include <gtest/gtest.h>

#include "common/NodeTestRig.h"
#include "common/AudioTestHelpers.h"
#include "fx/nodes/Drive.h"

#include <limits>

namespace
{
FxNodeParams driveParams (float drive, float level = 1.0f)
{
    FxNodeParams p;
    p.knob1 = drive;
    p.knob2 = 0.0f; // 20 Hz high-pass
    p.knob3 = 1.0f; // top of the low-pass range
    p.knob4 = level;
    return p;
}

// Peak of a 200 Hz sine after the node, once the ramps have settled.
float drivenPeak (float driveKnob, float amplitude, float level = 1.0f, const nodetest::Modulation& mod = {})
{
    constexpr double fs = 48000.0;
    QvFxNode_Drive node;
    nodetest::prepare (node, fs);
    auto audio = nodetest::sine (1, 24000, 200.0, fs, amplitude);
    nodetest::run (node, audio, driveParams (driveKnob, level), 480, mod);
    return nodetest::peak (audio, 0, 14400, 24000);
}

float sineLaw (float driveFactor, float x)
{
    const float c = driveFactor * 0.31415927f;
    const float norm = juce::dsp::FastMathApproximations::sin (juce::jlimit (0.01f, 1.5707964f, c));
    return 2.0f * juce::dsp::FastMathApproximations::sin (0.5f * c * x) / norm;
}
} // namespace

TEST (DriveNode, SineLawTransferAtChosenLevels)
{
    struct Case { float knob, amplitude, expected; };
    const float factor5Knob = 20.0f * std::log10 (5.0f) / 29.0f;
    const Case cases[] = {
        { 0.0f, 1.0f, 1.012f },                  // default drive: close to clean
        { 0.0f, 0.01f, 0.01f * 1.017f },        // small signals: gain c / sin c
        { factor5Knob, 1.0f, 1.414f },           // 2 sin(pi / 4)
        { factor5Knob, 0.01f, 0.01f * 1.5708f }, // small-signal gain pi / 2
        { 0.6f, 0.3f, sineLaw (std::pow (10.0f, 29.0f * 0.6f / 20.0f), 0.3f) }, // beyond 5: no normalisation
    };

    for (const auto& c : cases)
        EXPECT_NEAR (drivenPeak (c.knob, c.amplitude), c.expected, c.expected * 0.01f) << c.knob << " / " << c.amplitude;
}

TEST (DriveNode, DriveLawsAndLevelRange)
{
    EXPECT_NEAR (QvFxNode_Drive::driveFactor (0.0f, false), 1.0f, 1e-6f);
    EXPECT_NEAR (QvFxNode_Drive::driveFactor (1.0f, false), 28.18f, 0.01f);
    EXPECT_NEAR (QvFxNode_Drive::driveFactor (0.5f, false), 5.31f, 0.01f);
    EXPECT_NEAR (QvFxNode_Drive::driveFactor (0.5f, true), 12.78f, 0.01f); // active slot, zero modulation
    EXPECT_NEAR (QvFxNode_Drive::driveFactor (1.0f, true), 30.0f, 1e-4f);

    // Level 0 is -24 dB, not silence.
    const float full = drivenPeak (0.0f, 0.5f, 1.0f);
    const float quiet = drivenPeak (0.0f, 0.5f, 0.0f);
    EXPECT_NEAR (20.0f * std::log10 (quiet / full), -24.0f, 0.05f);

    // Modulation on the drive switches to the power law.
    const auto modulated = drivenPeak (0.5f, 0.05f, 1.0f, nodetest::Modulation::onKnob (modLaneKnob1, 0.0f));
    EXPECT_NEAR (modulated, sineLaw (12.78f, 0.05f), 0.01f * modulated);
}

TEST (DriveNode, ToneRangesStayBelowNyquist)
{
    for (double fs : { 22050.0, 32000.0, 48000.0 })
    {
        QvFxNode_Drive node;
        nodetest::prepare (node, fs);
        // A square at Nyquist through the top of the low-pass range: the
        // one-pole's zero at Nyquist removes it as long as it stays tuned below.
        juce::AudioBuffer<float> audio (2, (int) fs);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            for (int ch = 0; ch < 2; ++ch)
                audio.setSample (ch, i, (i % 2 == 0 ? 0.5f : -0.5f));
        nodetest::run (node, audio, driveParams (0.0f), 512);
        EXPECT_LT (nodetest::peak (audio, 0, audio.getNumSamples() / 2, audio.getNumSamples()), 0.05f) << fs;
    }
}

TEST (DriveNode, LoudInputsFoldInsteadOfBlowingUp)
{
    // Drive 1 drives the sine's argument past pi from an input of about 0.7:
    // the shape must stay the sine's, about twice the normalised level at most.
    for (float amplitude : { 1.0f, 2.5f, 4.0f })
        EXPECT_LT (drivenPeak (1.0f, amplitude), 2.1f) << amplitude;

    // Three in series on a 4.0 sine stay finite; an infinite burst silences
    // only its own block, and the node plays on afterwards.
    constexpr double fs = 48000.0;
    auto audio = nodetest::sine (2, 24000, 100.0, fs, 4.0f);
    for (int stage = 0; stage < 3; ++stage)
    {
        QvFxNode_Drive node;
        nodetest::prepare (node, fs);
        nodetest::run (node, audio, driveParams (1.0f), 480);
    }
    EXPECT_TRUE (testhelpers::allFinite (audio));

    QvFxNode_Drive node;
    nodetest::prepare (node, fs);
    auto burst = nodetest::sine (2, 24000, 100.0, fs, 0.5f);
    burst.setSample (0, 4800, std::numeric_limits<float>::infinity());
    nodetest::run (node, burst, driveParams (1.0f), 480);
    EXPECT_TRUE (testhelpers::allFinite (burst));
    EXPECT_GT (nodetest::peak (burst, 0, 14400, 24000), 0.5f);
}
