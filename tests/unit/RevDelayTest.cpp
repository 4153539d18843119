#include <gtest/gtest.h>

#include "common/AudioTestHelpers.h"
#include "common/DspTestHelpers.h"
#include "common/NodeRig.h"
#include "fx/NodeRates.h"
#include "fx/nodes/RevDelay.h"

#include <cmath>

using namespace noderig;

namespace
{
FxNodeParams reverseParams (float time, float offset, float feedback)
{
    FxNodeParams p;
    p.knob1 = time;
    p.knob2 = offset;
    p.knob3 = feedback;
    p.knob4 = 1.0f;
    return p;
}

// The two-lobe window at position c of a segment of length L.
float window (int c, int length)
{
    return std::abs (std::sin (juce::MathConstants<float>::pi * 2.0f * (float) c / (float) length));
}
} // namespace

TEST (RevDelay, PlaysEachHalfSegmentBackwardsThenDelaysIt)
{
    struct Case
    {
        double rate;
        float time, offset;
        int channel;
    };

    const Case cases[] = {
        { 48000.0, 0.5f, 0.5f, 0 },
        { 44100.0, 0.8f, 0.5f, 1 }, // centred offset: the right channel shares the left segments
        { 44100.0, 1.0f, 1.0f, 1 }, // right segment of 1.3 s, longer than one second of buffer
        { 22050.0, 0.4f, 0.0f, 1 }, // right segment 0.7 times the left
    };

    for (const auto& c : cases)
    {
        // Short blocks: the duck of the first block is over before the clicks return.
        Driver reverse (std::make_unique<QvFxNode_RevDelay>(), c.rate, 16);
        const float fs = (float) c.rate;
        const float left = logInterpolate (c.time, 0.03f, 1.0f);
        const float factor = c.offset > 0.5f ? 1.0f + 0.29999995f * std::pow (2.0f * c.offset - 1.0f, 3.0f)
                                             : 0.7f + 0.3f * std::pow (2.0f * c.offset, 0.3333f);
        const float seconds = c.channel == 0 ? left : left * factor;
        const int segment = (int) std::floor (seconds * fs); // the delay line uses the same time
        const int delay = segment;

        // Two clicks in the first half of the first segment, the later one quieter.
        const int early = segment / 8, late = segment / 4;
        auto input = silence (2, 2 * segment + delay + 100);
        input.setSample (c.channel, early, 0.1f);
        input.setSample (c.channel, late, 0.05f);
        const auto out = reverse.run (input, reverseParams (c.time, c.offset, 0.0f));

        // Each comes back mirrored in its segment (the later click first), then one delay later.
        EXPECT_EQ (firstAbove (out, c.channel, 0.0f), segment - late + delay) << c.rate << " Hz";
        const int lateAt = loudestAt (out, c.channel, segment - late + delay, segment - late + delay + 8);
        const int earlyAt = loudestAt (out, c.channel, segment - early + delay, segment - early + delay + 8);
        const float ratio = std::abs (out.getSample (c.channel, lateAt) / out.getSample (c.channel, earlyAt));
        EXPECT_NEAR (ratio, 0.5f * window (segment - late, segment) / window (segment - early, segment), 0.03f)
            << c.rate << " Hz";
    }
}

TEST (RevDelay, ConstantToneBecomesWindowedChunksSilentAtLobeEdges)
{
    const double rate = 48000.0;
    Driver reverse (std::make_unique<QvFxNode_RevDelay>(), rate, 64, 1);
    const float time = logInterpolate (0.5f, 0.03f, 1.0f);
    const int segment = (int) std::floor (time * 48000.0f);

    juce::AudioBuffer<float> tone (1, 6 * segment);
    testhelpers::fillSine (tone, 200.0, rate, 0.5f);
    const auto out = reverse.run (tone, reverseParams (0.5f, 0.5f, 0.0f));

    // From the second segment on the reversed signal fills every half-segment;
    // around each lobe edge (counter 0 and L / 2, plus the delay) it is silent.
    for (int s = 2; s < 5; ++s)
    {
        for (int edge : { 0, segment / 2 })
        {
            const int at = s * segment + edge + segment; // one delay later
            EXPECT_LT (peak (out, 0, at - 5, at + 5), 0.02f) << "segment " << s << " edge " << edge;
        }
        const int middle = s * segment + segment / 4 + segment;
        EXPECT_GT (peak (out, 0, middle - 240, middle + 240), 0.3f) << "segment " << s;
    }
}

TEST (RevDelay, TimeChangeSwitchesSegmentsWithoutJumps)
{
    const double rate = 44100.0;
    Driver reverse (std::make_unique<QvFxNode_RevDelay>(), rate, 256);
    juce::AudioBuffer<float> tone (2, (int) rate * 3);
    testhelpers::fillSine (tone, 150.0, rate, 0.5f);

    auto first = tone;
    first.setSize (2, (int) rate, true);
    reverse.run (first, reverseParams (0.4f, 0.5f, 0.5f));

    auto rest = tone;
    auto out = reverse.run (rest, reverseParams (0.7f, 0.5f, 0.5f));
    EXPECT_TRUE (dsptest::allClean (juce::dsp::AudioBlock<float> (out)));

    // The reverser fades out, switches and fades in: no sample-to-sample step
    // beyond what a 150 Hz tone and its repeats produce.
    float largestStep = 0.0f;
    for (int i = 1; i < out.getNumSamples(); ++i)
        largestStep = juce::jmax (largestStep, std::abs (out.getSample (0, i) - out.getSample (0, i - 1)));
    EXPECT_LT (largestStep, 0.1f);
}
