/*
 * Tests the shared services of the effect node base and its helper functions: one-pole tone
 * filters, tempo-synced and logarithmic rate mapping, the tempo-fed LFO, the interpolating ring
 * buffer and the slew follower. ServiceNode derives from the base only to lift protected members
 * into public scope, so the tests can drive each prepare step by hand and read the resulting
 * state. Free helpers such as prepareOnePole, setToneCutoff and the process functions act on a
 * ToneFilter directly, so the filter tests need no node. The node's prepare helpers return a flag,
 * which the tests assert before reading what was prepared.
 */
#include <gtest/gtest.h>

#include "common/AudioTestHelpers.h"
#include "fx/FxUnitProcBase.h"
#include "fx/NodeRates.h"

#include <cmath>

namespace
{
// Opens the node base's services to the tests.
struct ServiceNode : QvFxUnitProcBase
{
    using QvFxUnitProcBase::FxNodeLfo;
    using QvFxUnitProcBase::followerWork;
    using QvFxUnitProcBase::hpToneFilter;
    using QvFxUnitProcBase::lfoWork;
    using QvFxUnitProcBase::lpToneFilter;
    using QvFxUnitProcBase::prepareFollower;
    using QvFxUnitProcBase::prepareLfo;
    using QvFxUnitProcBase::prepareRingBuffer;
    using QvFxUnitProcBase::prepareToneFilters;
    using QvFxUnitProcBase::processSpec;
    using QvFxUnitProcBase::readInterpolatedDelay;
    using QvFxUnitProcBase::ringBegin;
    using QvFxUnitProcBase::ringBuffer;
    using QvFxUnitProcBase::ringLast;
    using QvFxUnitProcBase::ringLastIndex;
    using QvFxUnitProcBase::ringWrite;
    using QvFxUnitProcBase::slewFollower;
    using QvFxUnitProcBase::tempoBpm;

    // Only records the spec; the tests call prepareLfo, prepareFollower and the other helpers
    // themselves.
    void prepare (const juce::dsp::ProcessSpec& spec) override { processSpec = spec; }
};

// Runs a single sample through a freshly prepared filter, so the output is the first step of its
// response.
float runOnePole (bool highPass, float cutoff, double sampleRate, float input)
{
    ToneFilter filter;
    filter.cutoff = cutoff;
    prepareOnePole (filter, { sampleRate, 16, 2 });
    juce::AudioBuffer<float> buffer (1, 1);
    buffer.setSample (0, 0, input);
    juce::dsp::AudioBlock<float> block (buffer);
    const juce::dsp::ProcessContextReplacing<float> context (block);
    highPass ? processHighPass (filter, context, 1) : processLowPass (filter, context, 1);
    return buffer.getSample (0, 0);
}
} // namespace

TEST (ToneFilter, CoefficientIsPrewarpedAndSampleRateHasAFloor)
{
    ToneFilter filter;
    filter.cutoff = 1000.0f;
    prepareOnePole (filter, { 48000.0, 16, 2 });
    const float t = std::tan (juce::MathConstants<float>::pi * 1000.0f / 48000.0f);
    // g = t / (1 + t) with t = tan(pi fc / fs); at 1 kHz and 48 kHz, t ≈ 0.0655 and g ≈ 0.0615.
    EXPECT_NEAR (filter.g, t / (1.0f + t), 1.0e-6f);

    // Rates below 1000 Hz are raised to 1000, so a 500 Hz spec prepares the filter as if it ran at
    // 1 kHz.
    prepareOnePole (filter, { 500.0, 16, 2 });
    EXPECT_EQ (filter.sampleRate, 1000.0f);
    filter.cutoff = 100.0f;
    // g is recomputed against the floored rate: t = tan(pi × 100 / 1000) ≈ 0.325, so g ≈ 0.245.
    setToneCutoff (filter, 100.0f);
    const float t1000 = std::tan (juce::MathConstants<float>::pi * 100.0f / 1000.0f);
    EXPECT_NEAR (filter.g, t1000 / (1.0f + t1000), 1.0e-6f);

    // First output sample of a step: g for the low-pass, 1 - g for the high-pass.
    const float g = filter.g;
    // runOnePole also prepares at 500 Hz, so the same floor applies and its results can be
    // compared with this g.
    EXPECT_NEAR (runOnePole (false, 100.0f, 500.0, 1.0f), g, 1.0e-6f);
    EXPECT_NEAR (runOnePole (true, 100.0f, 500.0, 1.0f), 1.0f - g, 1.0e-6f);
}

TEST (ToneFilter, MonoBlockMovesOnlyTheFirstStateAndTinyStatesAreFlushed)
{
    ToneFilter filter;
    filter.cutoff = 2000.0f;
    prepareOnePole (filter, { 48000.0, 64, 2 });
    // A small value in the second channel's state, which the one-channel block below never
    // processes.
    filter.state[1] = 5.0e-9f;

    juce::AudioBuffer<float> mono (1, 64);
    testhelpers::fillNoise (mono, 0.5f);
    juce::dsp::AudioBlock<float> block (mono);
    processLowPass (filter, juce::dsp::ProcessContextReplacing<float> (block), 64);
    EXPECT_NE (filter.state[0], 0.0f);
    EXPECT_EQ (filter.state[1], 0.0f); // flushed, though the block never touched it

    // A low-pass and a high-pass of the same signal add up to it.
    juce::AudioBuffer<float> low (2, 256), high (2, 256);
    testhelpers::fillNoise (low, 1.0f, 7);
    // Both filters get the same noise, cutoff, rate and fresh state, so the high-pass output
    // should equal the input minus the low-pass output.
    high.makeCopyOf (low);
    ToneFilter lp, hp;
    lp.cutoff = hp.cutoff = 500.0f;
    prepareOnePole (lp, { 44100.0, 256, 2 });
    prepareOnePole (hp, { 44100.0, 256, 2 });
    juce::AudioBuffer<float> input;
    input.makeCopyOf (low);
    juce::dsp::AudioBlock<float> lowBlock (low), highBlock (high);
    processLowPass (lp, juce::dsp::ProcessContextReplacing<float> (lowBlock), 256);
    processHighPass (hp, juce::dsp::ProcessContextReplacing<float> (highBlock), 256);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            ASSERT_NEAR (low.getSample (c, i) + high.getSample (c, i), input.getSample (c, i), 1.0e-5f);
}

TEST (ToneFilter, CutoffAtOrAboveNyquistStaysStable)
{
    // The low-pass range tops out at 16 kHz, above Nyquist at 22.05 kHz and on it at 32 kHz.
    struct Case { double rate; float cutoff; };
    // Each case puts the cutoff on or above Nyquist, where tan(pi fc / fs) reaches its pole or
    // turns negative, so g staying strictly between 0 and 1 shows the cutoff is limited before
    // use.
    const Case cases[] { { 22050.0, 16000.0f }, { 22050.0, 11025.0f }, { 32000.0, 16000.0f }, { 44100.0, 30000.0f } };

    for (const auto& c : cases)
    {
        for (bool highPass : { false, true })
        {
            ToneFilter filter;
            prepareOnePole (filter, { c.rate, 256, 1 });
            setToneCutoff (filter, c.cutoff);
            EXPECT_GT (filter.g, 0.0f) << c.cutoff << " Hz at " << c.rate;
            EXPECT_LT (filter.g, 1.0f) << c.cutoff << " Hz at " << c.rate;

            // An impulse, then silence: the state dies away and is flushed.
            juce::AudioBuffer<float> buffer (1, 256);
            bool finite = true;

            // 200 blocks of 256 samples give 51200 samples after the impulse for the decaying
            // state to be flushed to exactly zero.
            for (int block = 0; block < 200; ++block)
            {
                buffer.clear();
                if (block == 0)
                    buffer.setSample (0, 0, 1.0f);

                juce::dsp::AudioBlock<float> view (buffer);
                const juce::dsp::ProcessContextReplacing<float> context (view);
                highPass ? processHighPass (filter, context, 256) : processLowPass (filter, context, 256);
                finite = finite && testhelpers::allFinite (buffer);
            }

            EXPECT_TRUE (finite) << c.cutoff << " Hz at " << c.rate;
            EXPECT_EQ (filter.state[0], 0.0f) << c.cutoff << " Hz at " << c.rate;
        }
    }
}

TEST (NodeRates, SyncNoteRatesFollowTheDivisionList)
{
    struct Case
    {
        float x, bpm, hz;
    };

    // Positions step by 1/27 across 0 to 1. The ±1e-4 offsets keep each case inside its intended
    // step despite float rounding. Rates are cycles per second of the chosen division: 1/1 at 120
    // bpm spans four beats of 0.5 s, which gives 0.5 Hz.
    const Case cases[] = {
        { 0.0f, 120.0f, 1.0f / 32.0f },              // 16 whole notes of 2 s
        { 1.0f / 27.0f - 1.0e-4f, 120.0f, 1.0f / 32.0f }, // still index 0
        { 8.0f / 27.0f + 1.0e-4f, 120.0f, 0.5f },    // 1/1
        { 6.0f / 27.0f + 1.0e-4f, 120.0f, 0.5f * 0.666667f }, // 1/1 dotted
        { 10.0f / 27.0f + 1.0e-4f, 120.0f, 0.75f },  // 1/1 triplet
        { 14.0f / 27.0f + 1.0e-4f, 60.0f, 1.0f },    // 1/4 at 60 bpm
        { 1.0f, 120.0f, 32.0f },                     // 1/64
        { 1.2f, 120.0f, 0.0f },                      // outside the list
    };

    for (const auto& c : cases)
        EXPECT_NEAR (syncNoteRates (c.x, c.bpm), c.hz, c.hz * 1.0e-5f + 1.0e-7f) << c.x << " at " << c.bpm;

    // Negative positions also fall outside the list and give 0.
    EXPECT_EQ (syncNoteRates (-0.5f, 120.0f), 0.0f);
}

TEST (NodeRates, LogInterpolateUsesThePadeExponential)
{
    // The approximation misses the low end slightly (0.030133 rather than 0.03) but meets the top
    // end, and the midpoint lands on the geometric mean sqrt(0.03 × 1).
    EXPECT_NEAR (logInterpolate (0.0f, 0.03f, 1.0f), 0.030133f, 2.0e-6f);
    EXPECT_NEAR (logInterpolate (1.0f, 0.03f, 1.0f), 1.0f, 1.0e-6f);
    EXPECT_NEAR (logInterpolate (0.5f, 0.03f, 1.0f), std::sqrt (0.03f), 1.0e-4f);
}

TEST (NodeBase, TempoReachesTheLfoWithAFloorOfTen)
{
    ServiceNode node;
    node.processSpec = { 44100.0, 128, 2 };
    // lfoWork is sized to the spec's channels and block, and the LFO starts at 120 bpm, so one
    // beat is 44100 × 60 / 120 = 22050 samples.
    ASSERT_TRUE (node.prepareLfo (node.processSpec));
    EXPECT_EQ (node.lfoWork.getNumChannels(), 2u);
    EXPECT_EQ (node.lfoWork.getNumSamples(), 128u);
    EXPECT_FLOAT_EQ (node.FxNodeLfo->samplesPerBeat, 44100.0f * 60.0f / 120.0f);

    // The node keeps the raw tempo, but the LFO gets at least 10 bpm, so one beat is 44100 × 60 /
    // 10 = 264600 samples.
    node.setTempo (0.0f);
    EXPECT_EQ (node.tempoBpm, 0.0f);
    EXPECT_EQ (node.FxNodeLfo->bpm, 10.0f);
    EXPECT_FLOAT_EQ (node.FxNodeLfo->samplesPerBeat, 44100.0f * 6.0f);

    // A tempo set before the LFO exists is picked up when it is prepared.
    ServiceNode later;
    later.processSpec = { 48000.0, 64, 2 };
    // With no LFO yet, the tempo is only stored, and prepareLfo applies it later: 48000 × 60 / 150
    // = 19200 samples per beat.
    later.setTempo (150.0f);
    later.prepareLfo (later.processSpec);
    EXPECT_FLOAT_EQ (later.FxNodeLfo->samplesPerBeat, 48000.0f * 60.0f / 150.0f);
}

TEST (NodeBase, RingUsesAllButItsLastPositionAndInterpolates)
{
    ServiceNode node;
    // For a size n, the last index is n - 1 and the write pointer starts one before it at n - 2; a
    // size of 0 is refused.
    ASSERT_TRUE (node.prepareRingBuffer (8192));
    EXPECT_EQ (node.ringLastIndex, 8191);
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (node.ringLast[c] - node.ringBegin[c], 8191);
        EXPECT_EQ (node.ringWrite[c] - node.ringBegin[c], 8190);
    }
    EXPECT_FALSE (node.prepareRingBuffer (0));

    // Ring of 8 (7 positions used) holding 0..6.
    node.prepareRingBuffer (8);
    float* ring = node.ringBegin[0];
    for (int i = 0; i < 7; ++i)
        ring[i] = (float) i;

    // Write position 2: delay 1 lands on 1, its neighbour one further back on 0.
    EXPECT_FLOAT_EQ (ServiceNode::readInterpolatedDelay (ring + 2, ring, 1, 0.25f, 7), 0.75f);
    // Delay 2 from position 1 wraps to 6, its neighbour to 5.
    EXPECT_FLOAT_EQ (ServiceNode::readInterpolatedDelay (ring + 1, ring, 2, 0.5f, 7), 5.5f);
    // Delay 0 at the first position takes its neighbour from the far end.
    EXPECT_FLOAT_EQ (ServiceNode::readInterpolatedDelay (ring, ring, 0, 1.0f, 7), 6.0f);

    // Clearing zeroes all eight positions, including the unused last one.
    node.clearRingBuffer();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (ring[i], 0.0f);
}

TEST (NodeBase, FollowerAndToneFiltersArePreparedFromTheSpec)
{
    ServiceNode node;
    node.processSpec = { 48000.0, 256, 2 };
    // Times are in seconds: 0.01 s at 48 kHz is 480 samples, which gives a rise coefficient of
    // 1/480, while the fall time of 4.8 samples is raised to 10.
    ASSERT_TRUE (node.prepareFollower (node.processSpec, 0.01f, 0.0001f));
    EXPECT_EQ (node.followerWork.getNumSamples(), 256u);
    EXPECT_FLOAT_EQ (node.slewFollower->coefRise, 1.0f / 480.0f);
    EXPECT_FLOAT_EQ (node.slewFollower->coefFall, 0.1f); // 4.8 samples, floored at 10

    ASSERT_TRUE (node.prepareToneFilters (node.processSpec));
    EXPECT_EQ (node.lpToneFilter->sampleRate, 48000.0f);
    EXPECT_EQ (node.hpToneFilter->sampleRate, 48000.0f);
    // Knob 0.5 lands on the geometric mean of the range, sqrt(20 × 1500) ≈ 173.2 Hz.
    EXPECT_NEAR (toneCutoffFromKnob (0.5f, 20.0f, 1500.0f), std::sqrt (20.0f * 1500.0f), 0.01f);
}
