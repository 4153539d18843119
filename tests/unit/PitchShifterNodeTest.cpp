#include <gtest/gtest.h>

#include "common/NodeTestRig.h"
#include "common/AudioTestHelpers.h"
#include "fx/nodes/PitchShifter.h"

#include <complex>
#include <string>

namespace
{
constexpr double fs = 44100.0;

FxNodeParams shiftParams (float left, float right, bool detuneLeft = false, float gain = 0.0f)
{
    FxNodeParams p;
    p.knob1 = left;
    p.knob2 = right;
    p.knob3 = gain;
    p.button1 = detuneLeft ? 1.0f : 0.0f;
    return p;
}

// Frequency of the strongest Hann-windowed DFT bin on a fine grid.
double dominantFrequency (const juce::AudioBuffer<float>& audio, int channel, int start, int length, double lo, double hi)
{
    double best = lo, bestMagnitude = -1.0;
    for (double f = lo; f <= hi; f += (hi - lo) / 400.0)
    {
        std::complex<double> sum;
        for (int n = 0; n < length; ++n)
        {
            const double window = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * n / length);
            sum += window * audio.getSample (channel, start + n) * std::polar (1.0, -juce::MathConstants<double>::twoPi * f * n / fs);
        }
        if (std::abs (sum) > bestMagnitude)
        {
            bestMagnitude = std::abs (sum);
            best = f;
        }
    }
    return best;
}
} // namespace

TEST (PitchShifterNode, MovesASineByTheKnobsRatio)
{
    struct Case { float knob; bool detune; double ratio; };
    const Case cases[] = {
        { 0.0f, false, 0.5 }, { 0.25f, false, 0.75 }, { 0.75f, false, 2.0 }, { 1.0f, false, 3.0 },
        { 0.0f, true, 0.9945 }, { 1.0f, true, 1.022 },
    };

    for (const auto& c : cases)
    {
        QvFxNode_PitchShifter node;
        nodetest::prepare (node, fs);
        constexpr double input = 500.0;
        auto audio = nodetest::sine (2, (int) fs, input, fs, 0.5f);
        nodetest::run (node, audio, shiftParams (c.knob, 0.5f, c.detune), 512);

        const double expected = input * c.ratio;
        const double span = c.detune ? 30.0 : expected * 0.2;
        const double measured = dominantFrequency (audio, 0, 22050, 16384, expected - span, expected + span);
        // The crossfades around each tap wrap smear the line a little.
        EXPECT_NEAR (measured, expected, c.detune ? 1.0 : expected * 0.02) << c.knob << " " << c.detune;
    }
}

TEST (PitchShifterNode, CentredKnobsDelayByTheRestTapAtTheGainsLevel)
{
    struct Case { float gain; float level; int channels; };
    for (const auto c : { Case { 0.0f, 1.0f, 2 }, Case { 1.0f, 3.981f, 2 }, Case { 0.0f, 1.0f, 1 } })
    {
        QvFxNode_PitchShifter node;
        nodetest::prepare (node, fs, 512, c.channels);
        juce::AudioBuffer<float> audio (c.channels, 8192);
        audio.clear();
        for (int ch = 0; ch < c.channels; ++ch)
            audio.setSample (ch, 3000, 0.5f);
        nodetest::run (node, audio, shiftParams (0.5f, 0.5f, false, c.gain), 512);

        for (int ch = 0; ch < c.channels; ++ch)
        {
            EXPECT_NEAR (audio.getSample (ch, 3000 + QvFxNode_PitchShifter::restDelay), 0.5f * c.level, 0.002f) << ch;
            EXPECT_NEAR (audio.getMagnitude (ch, 0, 8192), 0.5f * c.level, 0.002f) << ch;
        }
    }
}

TEST (PitchShifterNode, ReturningToTheCentreLeavesNoRingingState)
{
    QvFxNode_PitchShifter node;
    nodetest::prepare (node, fs);
    auto shifted = nodetest::sine (2, 22050, 700.0, fs, 0.5f);
    nodetest::run (node, shifted, shiftParams (0.3f, 0.7f), 512);

    // Back at the centre the taps jump to the rest delay: once the window has
    // filled with silence the output must be silent too.
    juce::AudioBuffer<float> silence (2, 22050);
    silence.clear();
    nodetest::run (node, silence, shiftParams (0.5f, 0.5f), 512);
    EXPECT_LT (silence.getMagnitude (0, 11025, 11025), 1e-6f);
    EXPECT_LT (silence.getMagnitude (1, 11025, 11025), 1e-6f);
}

TEST (PitchShifterNode, NoSettingLiftsNoise)
{
    // The taps arrive at a knob setting with whatever fraction of a sample the
    // glide left them: no fraction may make the fractional read boost.
    double worstDb = -100.0;
    std::string worstCase;

    for (float target : { 0.75f, 1.0f })
        for (int step = 1; step <= 12; ++step)
        {
            const float start = target - 0.005f * (float) step;
            QvFxNode_PitchShifter node;
            nodetest::prepare (node, fs);
            juce::AudioBuffer<float> lead (2, 11025);
            testhelpers::fillNoise (lead, 0.3f, step);
            nodetest::run (node, lead, shiftParams (start, start), 512);

            juce::AudioBuffer<float> audio (2, 44100);
            testhelpers::fillNoise (audio, 0.3f, 100 + step);
            const float inputRms = nodetest::rms (audio, 0, 0, 44100);
            nodetest::run (node, audio, shiftParams (target, target), 512);

            for (int ch = 0; ch < 2; ++ch)
            {
                const double db = 20.0 * std::log10 (nodetest::rms (audio, ch, 11025, 44100) / inputRms);
                if (db > worstDb)
                {
                    worstDb = db;
                    worstCase = "from " + std::to_string (start) + " to " + std::to_string (target);
                }
            }
        }

    EXPECT_LT (worstDb, 1.0) << worstCase;
}
