#include <gtest/gtest.h>

#include "common/SingleNodeRig.h"
#include "fx/nodes/Formant2.h"

#include <complex>

namespace
{
// Three trapezoidal band-passes (peak gain 1 / 0.17) weighted by the vowel's levels.
double formantDb (int vowel, int voice, double f, double fs, double gainDb)
{
    const double pi = juce::MathConstants<double>::pi;
    std::complex<double> sum;
    for (int j = 0; j < 3; ++j)
    {
        const double fc = QvFxNode_Formant2::formantHz[vowel][voice][j];
        const std::complex<double> s (0.0, std::tan (pi * f / fs) / std::tan (pi * fc / fs));
        sum += std::pow (10.0, QvFxNode_Formant2::formantDb[vowel][j] / 20.0) * s / (s * s + 0.17 * s + 1.0);
    }
    return 20.0 * std::log10 (std::abs (sum)) + gainDb;
}
} // namespace

TEST (FormantNode, VowelAndVoiceSelection)
{
    struct VowelCase { float v; int index; };
    for (auto c : { VowelCase { 1.0f, 9 }, { 0.5f, 4 }, { 0.2f, 1 }, { 0.1f, 0 }, { 0.0f, 0 } })
        EXPECT_EQ (QvFxNode_Formant2::vowelIndex (c.v), c.index) << c.v;

    for (auto c : { VowelCase { 0.3333f, 0 }, { 0.3334f, 1 }, { 1.0f, 2 }, { 0.0f, 0 } })
        EXPECT_EQ (QvFxNode_Formant2::voiceIndex (c.v), c.index) << c.v;

    struct GlideCase { float smooth; float seconds; };
    for (auto c : { GlideCase { 0.0f, 0.0024f }, { 0.5f, 0.03f }, { 1.0f, 0.6f }, { 0.25f, 0.0162f } })
        EXPECT_NEAR (QvFxNode_Formant2::glideSeconds (c.smooth), c.seconds, 1.0e-5f) << c.smooth;
}

TEST (FormantNode, PeaksSitOnTheVowelsFormants)
{
    struct Case { double rate; float vowel, voice, gain; int vowelIndex, voiceIndex; };
    const Case cases[] = {
        { 48000.0, 0.0f, 0.0f, 0.0f, 0, 0 },   // "A", men
        { 48000.0, 1.0f, 1.0f, 0.0f, 9, 2 },   // "u", children
        { 44100.0, 0.5f, 0.3334f, 1.0f, 4, 1 }, // "e", women, +12 dB
        { 96000.0, 0.55f, 0.0f, 0.0f, 5, 0 },  // "i"
        { 22050.0, 0.75f, 0.7f, 0.0f, 7, 2 },  // "o"
    };

    for (const auto& c : cases)
    {
        for (int j = 0; j < 4; ++j)
        {
            const double f = j < 3 ? QvFxNode_Formant2::formantHz[c.vowelIndex][c.voiceIndex][j] : 5000.0;
            singlenode::NodeRig rig (std::make_unique<QvFxNode_Formant2>(), c.rate);
            rig.params = { c.vowel, 0.0f, c.voice, c.gain };
            const auto out = rig.runSine (f, 0.5, 0.05f);
            const double expected = formantDb (c.vowelIndex, c.voiceIndex, f, c.rate, 12.0 * c.gain);
            EXPECT_NEAR (singlenode::tailGainDb (out, 1, 0.05f), expected, 0.5)
                << c.rate << " Hz, vowel " << c.vowelIndex << " voice " << c.voiceIndex << " at " << f;
        }
    }
}

TEST (FormantNode, ModulationClampsTheVowelAndSilenceDecaysToZero)
{
    // Vowel knob 0.5 pushed by +1 clamps to 0.9999: vowel 9 ("u"), whose F1 for men is 300 Hz.
    singlenode::NodeRig rig (std::make_unique<QvFxNode_Formant2>(), 48000.0, 256, 1);
    rig.params = { 0.5f, 0.0f, 0.0f, 0.0f };
    rig.modulate (modLaneKnob1, 1.0f);
    const auto out = rig.runSine (300.0, 0.5, 0.05f);
    EXPECT_NEAR (singlenode::tailGainDb (out, 0, 0.05f), formantDb (9, 0, 300.0, 48000.0, 0.0), 0.5);

    juce::AudioBuffer<float> silence (1, 48000);
    silence.clear();
    rig.process (silence);
    EXPECT_EQ (silence.getMagnitude (0, 47000, 1000), 0.0f);
}
