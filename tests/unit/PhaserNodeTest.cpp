#include <gtest/gtest.h>

#include "common/SingleNodeRig.h"
#include "fx/nodes/Phaser.h"

#include <complex>

namespace
{
using cd = std::complex<double>;

// Dry plus wet of the phaser with the sweep at rest (Depth 0): six allpass
// stages at 400 Hz in a loop with the soft clipper's small-signal slope and the
// feedback high-pass (250 Hz) and low-pass (cutoff knob), one sample late.
double dryPlusWetDb (double f, double fs, double fbk, float cutoffKnob)
{
    const double w = juce::MathConstants<double>::twoPi * f / fs;
    const cd z1 = std::polar (1.0, -w);
    const double g = QvFxNode_Phaser::stageCoefficient ((float) (400.0 / (fs * 0.5)));
    const cd stages = std::pow ((z1 - g) / (1.0 - g * z1), 6);

    auto onePole = [&] (double fc, bool highPass)
    {
        const cd s (0.0, std::tan (w * 0.5) / std::tan (juce::MathConstants<double>::pi * fc / fs));
        return highPass ? s / (1.0 + s) : 1.0 / (1.0 + s);
    };
    const double lpCut = singlenode::expMap (juce::jlimit (0.00001, 0.999999, (double) cutoffKnob), 300.0, std::min (fs * 0.5, 13000.0));
    const double k = std::sqrt (fbk) * 0.697 + 0.3;
    const cd loop = z1 * k * 1.0043 * onePole (singlenode::expMap (0.00001, 250.0, 1000.0), true) * onePole (lpCut, false);
    const cd wet = stages / (1.0 - loop * stages);
    return 20.0 * std::log10 (std::abs (1.0 + wet));
}
} // namespace

TEST (PhaserNode, NotchesOfTheMixFollowTheStagesAndFeedback)
{
    struct Case { double rate; float fbk, cutoff; };
    const Case cases[] = { { 48000.0, 0.0f, 0.5f }, { 48000.0, 1.0f, 0.5f }, { 44100.0, 0.5f, 0.2f }, { 96000.0, 0.0f, 1.0f },
                           { 22050.0, 0.3f, 0.7f } };

    for (const auto& c : cases)
    {
        // The deepest point of the modelled response is the first notch.
        double notch = 0.0, deepest = 1.0e9;
        for (double f = 100.0; f < 3000.0; f *= 1.002)
            if (const double db = dryPlusWetDb (f, c.rate, c.fbk, c.cutoff); db < deepest)
                deepest = db, notch = f;

        for (double f : { 150.0, notch * 0.7, notch, notch * 1.5, 2500.0, 7000.0 })
        {
            singlenode::NodeRig rig (std::make_unique<QvFxNode_Phaser>(), c.rate);
            rig.params = { 0.5f, 0.0f, c.fbk, c.cutoff };
            const auto wet = rig.runSine (f, 1.0, 0.01f);

            juce::AudioBuffer<float> mixed (1, wet.getNumSamples());
            for (int i = 0; i < wet.getNumSamples(); ++i)
                mixed.setSample (0, i, wet.getSample (0, i) + 0.01f * (float) std::sin (juce::MathConstants<double>::twoPi * f * i / c.rate));

            const double expected = std::max (dryPlusWetDb (f, c.rate, c.fbk, c.cutoff), -30.0);
            EXPECT_NEAR (std::max (singlenode::tailGainDb (mixed, 0, 0.01f), -30.0), expected, 1.0)
                << c.rate << " Hz, fbk " << c.fbk << " cutoff " << c.cutoff << " at " << f << " (notch " << notch << ")";
        }
    }
}

TEST (PhaserNode, DepthSweepsTheNotch)
{
    // With Depth 1 the stages sweep up to 8 kHz, so the mix at the resting
    // notch is cancelled only part of the time.
    singlenode::NodeRig rig (std::make_unique<QvFxNode_Phaser>(), 48000.0);
    rig.params = { 0.5f, 1.0f, 0.0f, 0.5f };
    double notch = 0.0, deepest = 1.0e9;
    for (double f = 100.0; f < 3000.0; f *= 1.002)
        if (const double db = dryPlusWetDb (f, 48000.0, 0.0, 0.5f); db < deepest)
            deepest = db, notch = f;

    const auto wet = rig.runSine (notch, 4.0, 0.01f);
    double lowest = 1.0e9, highest = 0.0;
    for (int start = 48000; start + 480 <= wet.getNumSamples(); start += 480)
    {
        double sum = 0.0;
        for (int i = start; i < start + 480; ++i)
        {
            const double y = wet.getSample (0, i) + 0.01 * std::sin (juce::MathConstants<double>::twoPi * notch * i / 48000.0);
            sum += y * y;
        }
        const double level = std::sqrt (sum / 480.0) / (0.01 / std::sqrt (2.0));
        lowest = std::min (lowest, level);
        highest = std::max (highest, level);
    }
    EXPECT_LT (lowest, 0.2);
    EXPECT_GT (highest, 1.0);
}
