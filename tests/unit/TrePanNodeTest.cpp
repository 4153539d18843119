#include <gtest/gtest.h>

#include "common/EngineFixture.h"
#include "common/SingleNodeRig.h"
#include "fx/nodes/TrePan.h"

namespace
{
constexpr double rate = 48000.0;

// Peak level of a 1 kHz carrier in each 1 ms window: the tremolo's gain curve.
std::vector<float> gainCurve (const juce::AudioBuffer<float>& out, int channel, float amplitude)
{
    std::vector<float> curve;
    for (int start = 0; start + 48 <= out.getNumSamples(); start += 48)
        curve.push_back (out.getMagnitude (channel, start, 48) / amplitude);
    return curve;
}

int fallingCrossings (const std::vector<float>& curve, size_t from)
{
    int count = 0;
    for (size_t i = from + 1; i < curve.size(); ++i)
        if (curve[i - 1] >= 0.5f && curve[i] < 0.5f)
            ++count;
    return count;
}
} // namespace

TEST (TrePanNode, FullDepthAtTheFreeRate)
{
    struct Case { float rateKnob, shape; float peak; };
    const Case cases[] = { { 0.8f, 0.0f, 1.045f }, { 1.0f, 0.0f, 1.045f }, { 0.8f, 1.0f, 1.1495f } };

    for (const auto& c : cases)
    {
        singlenode::NodeRig rig (std::make_unique<QvFxNode_TrePan>(), rate);
        rig.params = { c.rateKnob, 0.0f, 0.0f, 1.0f, 0.0f, c.shape };
        const auto out = rig.runSine (1000.0, 5.0, 0.5f);
        const auto curve = gainCurve (out, 0, 0.5f);

        const double hz = singlenode::expMap (c.rateKnob, 0.01, 20.0);
        EXPECT_NEAR (fallingCrossings (curve, 1000), hz * 4.0, 1.01) << "rate knob " << c.rateKnob;
        EXPECT_NEAR (*std::max_element (curve.begin() + 1000, curve.end()), c.peak, 0.03);
        EXPECT_LT (*std::min_element (curve.begin() + 1000, curve.end()), 0.02f);
    }
}

TEST (TrePanNode, SyncedLfoLocksToTheSongPosition)
{
    testhelpers::EngineFixture fixture;

    // "1/4" at 120 bpm: one cycle per beat, so the gain is 0 on every beat and
    // at its peak half-way between.
    singlenode::NodeRig rig (std::make_unique<QvFxNode_TrePan>(), rate, 128);
    rig.node->songPositionPpq = &fixture.engine.transportPositionPpq;
    rig.params = { 14.5f / 26.9999f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f };

    const double samplesPerBeat = rate * 0.5;
    const double startBeat = 0.37;   // start far from the LFO's own phase
    fixture.engine.transportPositionPpq.store ((float) startBeat);
    rig.afterBlock = [&] (int done) { fixture.engine.transportPositionPpq.store ((float) (startBeat + done / samplesPerBeat)); };

    const auto out = rig.runSine (1000.0, 8.0, 0.5f);

    for (double beat = 12.0; beat < 15.0; beat += 1.0)
    {
        const int onBeat = (int) ((beat - startBeat) * samplesPerBeat);
        const int between = (int) ((beat + 0.5 - startBeat) * samplesPerBeat);
        EXPECT_LT (out.getMagnitude (0, onBeat - 24, 48) / 0.5f, 0.02f) << "beat " << beat;
        EXPECT_NEAR (out.getMagnitude (0, between - 24, 48) / 0.5f, 1.045f, 0.03f) << "beat " << beat;
    }
}

TEST (TrePanNode, WidthOnePansTheChannelsHalfACycleApart)
{
    singlenode::NodeRig rig (std::make_unique<QvFxNode_TrePan>(), rate);
    rig.params = { 0.8f, 1.0f, 0.0f, 1.0f };
    const auto out = rig.runSine (1000.0, 2.0, 0.5f);
    const auto left = gainCurve (out, 0, 0.5f);
    const auto right = gainCurve (out, 1, 0.5f);

    // Sin shapes half a cycle apart sum to 0.92 + 0.08 cos (4 pi x): between 0.84 and 1 (x 1.045),
    // while each channel alone swings from 0 to 1.045.
    for (size_t i = 500; i < left.size(); ++i)
    {
        EXPECT_GT (left[i] + right[i], 0.84f * 1.045f - 0.02f) << i;
        EXPECT_LT (left[i] + right[i], 1.045f + 0.02f) << i;
    }
    EXPECT_LT (*std::min_element (left.begin() + 500, left.end()), 0.02f);
}

TEST (TrePanNode, ResetRestartsThePhase)
{
    singlenode::NodeRig rig (std::make_unique<QvFxNode_TrePan>(), rate);
    rig.params = { 0.8f, 0.0f, 0.0f, 1.0f };
    rig.runSine (1000.0, 0.33);
    rig.node->reset();

    // Phase 0 is the shape's zero: the first millisecond after reset is nearly silent.
    const auto out = rig.runSine (1000.0, 0.01, 0.5f);
    EXPECT_LT (out.getMagnitude (0, 0, 48) / 0.5f, 0.02f);
}

namespace
{
struct TrePanPhaseProbe : QvFxNode_TrePan
{
    float lfoPhase() const { return FxNodeLfo->phase; }
};
} // namespace

TEST (TrePanNode, PullTowardsTheSongPositionTakesTheShorterWay)
{
    // "1/4" at 120 bpm: one LFO cycle per beat, so the song position's phase is
    // the fraction of the beat. Once locked, the song jumps 0.025 of a beat
    // just before a beat, so the song's phase wraps while the LFO's has not:
    // the two are 0.025 apart the short way round, and may only come closer.
    testhelpers::EngineFixture fixture;
    auto probe = std::make_unique<TrePanPhaseProbe>();
    auto* lfo = probe.get();
    singlenode::NodeRig rig (std::move (probe), rate, 128);
    rig.node->songPositionPpq = &fixture.engine.transportPositionPpq;
    rig.params = { 14.5f / 26.9999f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f };

    const double samplesPerBeat = rate * 0.5;
    double jump = 0.0, worst = 0.0;
    fixture.engine.transportPositionPpq.store (0.0f);
    rig.afterBlock = [&] (int done)
    {
        double songBeat = done / samplesPerBeat + jump;
        if (jump > 0.0)
        {
            double distance = std::abs (std::fmod (songBeat, 1.0) - lfo->lfoPhase());
            worst = std::max (worst, std::min (distance, 1.0 - distance));
        }
        else if (done > (int) rate && std::fmod (songBeat, 1.0) > 0.975)
        {
            jump = 0.025;
            songBeat += jump;
        }
        fixture.engine.transportPositionPpq.store ((float) songBeat);
    };

    rig.runSine (1000.0, 3.0, 0.5f);
    ASSERT_GT (jump, 0.0);
    EXPECT_LT (worst, 0.026);
}
