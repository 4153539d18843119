#include <gtest/gtest.h>

#include "common/NodeTestRig.h"
#include "fx/nodes/Clipper.h"

namespace
{
FxNodeParams clipperParams (float gain, float level = 1.0f)
{
    FxNodeParams p;
    p.knob1 = gain;
    p.knob2 = 0.0f;
    p.knob3 = 1.0f;
    p.knob4 = level;
    return p;
}

float clippedPeak (float gainKnob, float level = 1.0f, const nodetest::Modulation& mod = {})
{
    constexpr double fs = 48000.0;
    QvFxNode_Clipper node;
    nodetest::prepare (node, fs);
    auto audio = nodetest::sine (2, 24000, 1000.0, fs, 1.0f);
    nodetest::run (node, audio, clipperParams (gainKnob, level), 480, mod);
    return nodetest::peak (audio, 0, 14400, 24000);
}
} // namespace

TEST (ClipperNode, ShapeFoldsAtTheDocumentedLevels)
{
    struct Case { float d, expected, tolerance; };
    const Case cases[] = {
        { 0.0f, 0.0f, 0.0f }, { 0.01f, 0.26f, 0.02f }, { 0.02f, 0.50f, 0.02f }, { 0.03f, 0.71f, 0.02f },
        { 0.05f, 0.96f, 0.02f }, { 0.1f, 0.43f, 0.02f }, { 0.2f, -0.82f, 0.02f }, { 0.5f, -1.0f, 0.0f },
        { 3.0f, -1.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        EXPECT_NEAR (clipperShape (c.d), c.expected, c.tolerance) << c.d;
        EXPECT_EQ (clipperShape (-c.d), -clipperShape (c.d)) << c.d;
    }

    // Slope near zero is about 26.5.
    EXPECT_NEAR (clipperShape (1.0e-4f) / 1.0e-4f, 26.5f, 0.3f);
}

TEST (ClipperNode, GainAndLevelOnAFullScaleSine)
{
    EXPECT_NEAR (QvFxNode_Clipper::inputGain (0.0f, false), 0.03f, 1e-6f);
    EXPECT_NEAR (QvFxNode_Clipper::inputGain (1.0f, false), 0.999f, 1e-5f);

    // Default gain: |d| <= 0.03, peaks near 0.71 (the tone filters add a little).
    EXPECT_NEAR (clippedPeak (0.0f), 0.71f, 0.04f);
    // Level 0 is -12 dB, not silence.
    EXPECT_NEAR (20.0f * std::log10 (clippedPeak (0.0f, 0.0f) / clippedPeak (0.0f, 1.0f)), -12.0f, 0.05f);
    // An active slot on Gain at 0 raises the gain to 0.1, the plain gain of knob 0.3435.
    EXPECT_NEAR (QvFxNode_Clipper::inputGain (0.0f, true), 0.1f, 1e-4f);
    EXPECT_NEAR (clippedPeak (0.0f, 1.0f, nodetest::Modulation::onKnob (modLaneKnob1, 0.0f)), clippedPeak (0.3435f), 0.01f);
}

TEST (ClipperNode, FullGainHoldsHalfWavesAtTheOppositeRail)
{
    constexpr double fs = 48000.0;
    QvFxNode_Clipper node;
    nodetest::prepare (node, fs);
    auto audio = nodetest::sine (1, 24000, 1000.0, fs, 1.0f);
    auto input = audio;
    nodetest::run (node, audio, clipperParams (1.0f), 480);

    // After the gain ramp, away from zero crossings: positive input gives about -1
    // (the 20 Hz high-pass lets the square droop a little).
    int checked = 0;
    for (int i = 14400; i < 24000; ++i)
        if (input.getSample (0, i) > 0.7f)
        {
            EXPECT_LT (audio.getSample (0, i), -0.8f) << i;
            ++checked;
        }
    EXPECT_GT (checked, 100);
}
