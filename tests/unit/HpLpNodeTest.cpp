/*
 * Checks the HP/LP node against a closed-form model: each case sets the three knobs, runs a sine
 * through a single-node rig, and compares the measured gain on both channels with a one-pole
 * high-pass plus a one-pole low-pass plus 12 dB per unit of the gain knob. A second test runs one
 * channel and checks that reset leaves no state behind.
 */
#include <gtest/gtest.h>

#include "common/SingleNodeRig.h"
#include "fx/nodes/HpLp.h"

#include <complex>

namespace
{
// One-pole bilinear responses, prewarped at the cutoff.
double onePoleDb (bool highPass, double f, double fc, double fs)
{
    // r is the ratio of prewarped frequencies, so r = 1 at the cutoff, where either response gives
    // 10 log10 (1/2), about -3.01 dB.
    const double r = std::tan (juce::MathConstants<double>::pi * f / fs) / std::tan (juce::MathConstants<double>::pi * fc / fs);
    // The high-pass power is r² / (1 + r²) and the low-pass power is 1 / (1 + r²).
    return 10.0 * std::log10 ((highPass ? r * r : 1.0) / (1.0 + r * r));
}
} // namespace

TEST (HpLpNode, MagnitudeFollowsTheKnobMappingAndGain)
{
    struct Case { double rate; float hp, lp, gain; double freq; };
    const Case cases[] = {
        { 48000.0, 0.0f, 1.0f, 0.0f, 1000.0 },   // defaults: 20 Hz to 18 kHz, 0 dB
        { 48000.0, 0.5f, 1.0f, 0.0f, 600.0 },    // HP at sqrt (20 x 18000) = 600 Hz: -3 dB
        { 48000.0, 0.0f, 0.5f, 0.0f, 1039.2 },   // LP at sqrt (60 x 18000) Hz: -3 dB
        { 48000.0, 0.3f, 0.6f, 0.0f, 200.0 },
        { 48000.0, 0.3f, 0.6f, 0.0f, 5000.0 },
        { 48000.0, 0.0f, 1.0f, 1.0f, 1000.0 },   // +12 dB
        { 44100.0, 1.0f, 0.0f, 0.0f, 1000.0 },   // HP near the top, LP near 60 Hz: strongly cut
        { 22050.0, 0.0f, 1.0f, 0.5f, 3000.0 },   // upper limit 11025 Hz
        { 192000.0, 0.8f, 0.2f, 0.0f, 900.0 },
    };

    for (const auto& c : cases)
    {
        singlenode::NodeRig rig (std::make_unique<QvFxNode_HpLp>(), c.rate);
        rig.params.knob1 = c.hp;
        rig.params.knob2 = c.lp;
        rig.params.knob3 = c.gain;
        const auto out = rig.runSine (c.freq, 1.0);

        // Both ranges end at 18 kHz or Nyquist, whichever is lower; at 22050 Hz that is 11025 Hz.
        const double top = std::min (c.rate * 0.5, 18000.0);
        // The knobs are clamped just inside 0..1 before mapping, so hp 0.5 over 20..18000 gives
        // sqrt (20 x 18000) = 600 Hz.
        const double hpCut = singlenode::expMap (juce::jlimit (0.00001, 0.999999, (double) c.hp), 20.0, top);
        const double lpCut = singlenode::expMap (juce::jlimit (0.00001, 0.999999, (double) c.lp), 60.0, top);
        // Cascaded stages multiply, so their dB values add; gain 0.5 adds +6 dB.
        const double expected = onePoleDb (true, c.freq, hpCut, c.rate) + onePoleDb (false, c.freq, lpCut, c.rate) + 12.0 * c.gain;

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR (singlenode::tailGainDb (out, ch), expected, 0.15)
                << c.rate << " Hz, hp " << c.hp << " lp " << c.lp << " gain " << c.gain << " at " << c.freq;
    }
}

TEST (HpLpNode, MonoBlockAndResetStayClean)
{
    singlenode::NodeRig rig (std::make_unique<QvFxNode_HpLp>(), 96000.0, 128, 1);
    // The braced values fill the parameter fields in their declaration order.
    rig.params = { 0.7f, 0.4f, 1.0f, 0.0f };
    const auto out = rig.runSine (2000.0, 0.3);
    // Only finiteness is checked here, not the level.
    EXPECT_TRUE (std::isfinite (singlenode::rms (out, 0, 0, out.getNumSamples())));

    // After reset silence gives exact silence.
    rig.node->reset();
    juce::AudioBuffer<float> silence (1, 512);
    silence.clear();
    rig.process (silence);
    // A single leftover filter state value would give a nonzero tail, so the test expects exact
    // zero.
    EXPECT_EQ (silence.getMagnitude (0, 512), 0.0f);
}
