/*
 * Checks the gain and pan laws and the master section that applies them. gainFromNormalised maps a
 * normalised value linearly in decibels over a 32 dB span centred on unity, and panGains gives
 * each side a linear gain. The master section tests push a constant 1.0 through input gain, pan
 * and output gain, so every output sample reads directly as the product of the gains in force.
 * Each test sets values, runs the section, then checks samples during or after the 1.5 ms ramp.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "dsp/GainLaws.h"
#include "engine/MasterSection.h"

TEST (GainLaws, GainIsThirtyTwoDbSpanWithSilenceFloor)
{
    struct Case { float v; float gain; };
    // Decibels are (v − 0.5) × 32, so 0.75 gives +8 dB, which is 2.511886. −2.6 gives −99.2 dB and
    // is still a gain, while −2.7 gives −102.4 dB, which the law returns as exact zero.
    const Case cases[] = {
        { 0.0f, 0.158489f }, { 0.5f, 1.0f }, { 1.0f, 6.309573f }, { 0.75f, 2.511886f },
        { -2.6f, juce::Decibels::decibelsToGain (-99.2f) },   // just above the floor
        { -2.7f, 0.0f },                                       // -102.4 dB is silence
    };

    for (const auto& c : cases)
        EXPECT_NEAR (gainlaws::gainFromNormalised (c.v), c.gain, 1.0e-5f) << c.v;
}

TEST (GainLaws, PanIsLinearWithUnityAtTheCentre)
{
    struct Case { float p; float left; float right; };
    // Each side stays at 1 up to the centre, then falls linearly to 0 at the far end: pan 0.25
    // keeps left at 1 and halves right.
    const Case cases[] = { { 0.0f, 1.0f, 0.0f }, { 0.25f, 1.0f, 0.5f }, { 0.5f, 1.0f, 1.0f },
                           { 0.75f, 0.5f, 1.0f }, { 1.0f, 0.0f, 1.0f } };

    for (const auto& c : cases)
    {
        const auto g = gainlaws::panGains (c.p);
        EXPECT_FLOAT_EQ (g.left, c.left) << c.p;
        EXPECT_FLOAT_EQ (g.right, c.right) << c.p;
    }
}

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int rampSamples = 72;   // floor(48000 x 0.0015)

    // Runs n samples of a constant stereo 1.0 through input gain, pan and output gain.
    juce::AudioBuffer<float> runSection (QvMasterSection& section, int numSamples, int numChannels = 2)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);

        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 1.0f, numSamples);

        juce::dsp::AudioBlock<float> block (buffer);
        section.updateTargets();
        section.applyInputGain (block);
        section.applyPanAndOutputGain (block);
        return buffer;
    }
}

TEST (MasterSection, ExtremesOfGainAndPanAfterTheRamp)
{
    struct Case { float in, pan, out; float left, right; };
    // The last case stacks +16 dB input and +16 dB output (6.309573² ≈ 39.81), all panned right.
    const Case cases[] = {
        { 0.5f, 0.5f, 0.5f, 1.0f, 1.0f },
        { 0.0f, 0.5f, 0.5f, 0.158489f, 0.158489f },
        { 1.0f, 0.5f, 0.5f, 6.309573f, 6.309573f },
        { 0.5f, 0.5f, 0.0f, 0.158489f, 0.158489f },
        { 0.5f, 0.5f, 1.0f, 6.309573f, 6.309573f },
        { 0.5f, 0.0f, 0.5f, 1.0f, 0.0f },
        { 0.5f, 1.0f, 0.5f, 0.0f, 1.0f },
        { 0.5f, 0.25f, 0.5f, 1.0f, 0.5f },
        { 1.0f, 1.0f, 1.0f, 0.0f, 39.810717f },
    };

    for (const auto& c : cases)
    {
        QvMasterSection section;
        section.prepare (sampleRate);
        section.setInValue (c.in);
        section.setPanValue (c.pan);
        section.setOutValue (c.out);

        const auto out = runSection (section, 256);
        // The tolerance scales with the expected value, so a large gain such as 39.81 gets about
        // 0.004 rather than 0.0001.
        EXPECT_NEAR (out.getSample (0, 255), c.left, 1.0e-4f * juce::jmax (1.0f, c.left)) << c.in << " " << c.pan << " " << c.out;
        EXPECT_NEAR (out.getSample (1, 255), c.right, 1.0e-4f * juce::jmax (1.0f, c.right)) << c.in << " " << c.pan << " " << c.out;
    }
}

TEST (MasterSection, ChangesRampOverOnePointFiveMilliseconds)
{
    QvMasterSection section;
    section.prepare (sampleRate);
    // A first run settles every gain at unity, so the ramp below starts from 1.0.
    runSection (section, 16);

    section.setOutValue (1.0f);
    const auto out = runSection (section, 128);
    const float target = gainlaws::gainFromNormalised (1.0f);

    // The ramp is linear in gain and lands exactly on its target at sample 71, the 72nd. Sample 70
    // still falls short of it.
    EXPECT_GT (out.getSample (0, 0), 1.0f);
    EXPECT_LT (out.getSample (0, rampSamples - 2), target);
    EXPECT_FLOAT_EQ (out.getSample (0, rampSamples - 1), target);
    EXPECT_FLOAT_EQ (out.getSample (0, 127), target);

    // Halfway along the ramp the gain is halfway between the two.
    EXPECT_NEAR (out.getSample (0, rampSamples / 2 - 1), 1.0f + (target - 1.0f) * 0.5f, 1.0e-3f);
}

TEST (MasterSection, MonoBlockGetsOnlyTheLeftPanGain)
{
    QvMasterSection section;
    section.prepare (sampleRate);
    section.setPanValue (0.75f);
    // With one channel, pan 0.75 applies only the left gain of 0.5, and the right gain of 1.0 is
    // never used.
    const auto out = runSection (section, 256, 1);
    EXPECT_FLOAT_EQ (out.getSample (0, 255), 0.5f);
}

TEST (MasterSection, PrepareSnapsRampsToTheirTargets)
{
    QvMasterSection section;
    section.prepare (sampleRate);
    section.setInValue (1.0f);
    runSection (section, 8);   // the ramp has started

    // Preparing again drops the ramp already in progress, so the very first sample afterwards
    // carries the full +16 dB gain.
    section.prepare (96000.0);
    const auto out = runSection (section, 1);
    EXPECT_FLOAT_EQ (out.getSample (0, 0), gainlaws::gainFromNormalised (1.0f));
}
