#include <gtest/gtest.h>

#include "common/DspTestHelpers.h"
#include "common/NodeRig.h"
#include "fx/nodes/Comb.h"

#include <cmath>
#include <vector>

using namespace noderig;

namespace
{
FxNodeParams combParams (float delay, float feedback, float tone, bool crossFeed = false)
{
    FxNodeParams p;
    p.knob1 = delay;
    p.knob2 = delay;
    p.knob3 = feedback;
    p.knob4 = tone;
    p.button3 = crossFeed ? 1.0f : 0.0f;
    return p;
}

// Impulse response of the left channel, taken once the delay times have
// glided from their minimum to the knob setting.
std::vector<float> settledResponse (const FxNodeParams& params, double rate, int channels = 2)
{
    Driver comb (std::make_unique<QvFxNode_Comb>(), rate, 256, channels);
    const int settle = (int) rate * 5;
    auto input = impulse (channels, settle + (int) rate, settle);
    input.applyGain (0.05f); // small enough for the saturator to stay linear
    const auto out = comb.run (input, params);
    return std::vector<float> (out.getReadPointer (0) + settle, out.getReadPointer (0) + out.getNumSamples());
}
} // namespace

TEST (Comb, PeaksSitAtMultiplesOfTheLoopFrequency)
{
    struct Case
    {
        float knob;
        float seconds; // both delays
    };

    // Knob 0 is clipped to 0.001: 10.015 ms; knob 1 gives 25 ms.
    const Case cases[] = { { 0.0f, 0.01f + 0.015f * 0.001f }, { 0.5f, 0.0175f }, { 1.0f, 0.025f } };

    const double rate = 48000.0;
    for (const auto& c : cases)
    {
        // Tone 0 makes the allpass coefficient 0.1; at the loop's peaks the allpass
        // then equals its delay exactly, so the loop is both delays plus their
        // one-sample latches.
        const auto response = settledResponse (combParams (c.knob, 0.5f, 0.0f), rate);
        const double loop = 2.0 * ((double) c.seconds * rate + 1.0);
        const double spacing = rate / loop;

        for (int k = (int) (500.0 / spacing); k < (int) (3000.0 / spacing); k += 3)
        {
            const double atPeak = dsptest::magnitudeDb (response, k * spacing, rate);
            const double atTrough = dsptest::magnitudeDb (response, (k + 0.5) * spacing, rate);
            EXPECT_GT (atPeak - atTrough, 10.0) << "knob " << c.knob << ", peak " << k;
        }
    }
}

TEST (Comb, FeedbackKnobSetsTheResonance)
{
    // G = sqrt(v) x 0.45 + 0.5: FB 0 still resonates, FB 1 rings much longer.
    const double rate = 44100.0;
    auto ringing = [&] (float feedback)
    {
        const auto response = settledResponse (combParams (0.5f, feedback, 0.0f), rate);
        double late = 0.0, early = 0.0;
        for (size_t i = 0; i < response.size(); ++i)
            (i < 4410 ? early : late) += (double) response[i] * response[i];
        return late / early;
    };

    const double low = ringing (0.0f), high = ringing (1.0f);
    EXPECT_GT (low, 0.0);
    EXPECT_GT (high, 50.0 * low);
}

TEST (Comb, CrossFeedWithOneChannelPassesOnlyTheDryPart)
{
    const auto response = settledResponse (combParams (0.5f, 1.0f, 0.5f, true), 48000.0, 1);
    EXPECT_NEAR (response[0], 0.3f * 0.05f, 1.0e-6f);
    for (size_t i = 1; i < response.size(); ++i)
        ASSERT_EQ (response[i], 0.0f) << i;
}

TEST (Comb, StaysStableAtTheLowestSampleRate)
{
    // 12 kHz lies past Nyquist at 22.05 kHz; the loop must not blow up there.
    Driver comb (std::make_unique<QvFxNode_Comb>(), 22050.0, 512);
    auto out = comb.run (burst (2, 22050 * 4, 0, 2000, 3000.0, 22050.0, 1.0f), combParams (0.3f, 1.0f, 1.0f));
    EXPECT_TRUE (dsptest::allClean (juce::dsp::AudioBlock<float> (out)));
    EXPECT_LT (out.getMagnitude (0, 22050 * 2, 22050 * 2), 10.0f);
}
