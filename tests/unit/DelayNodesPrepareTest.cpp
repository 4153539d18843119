#include <gtest/gtest.h>

#include "common/AllocationGuard.h"
#include "common/AudioTestHelpers.h"
#include "common/DspTestHelpers.h"
#include "fx/NodeFactory.h"

#include <limits>

// The unit prepares its nodes again when the host changes rate or block size:
// every delay-type node must resize to the new spec and keep running cleanly,
// growing and shrinking, with its longest times.
TEST (DelayNodes, PrepareAgainWithEachNewSpec)
{
    const int types[] = { 1, 2, 3, 4, 5, 9 }; // simple, ping-pong, reverse, multi-tap, haas, comb
    const juce::dsp::ProcessSpec specs[] = { { 44100.0, 64, 2 }, { 192000.0, 4096, 2 }, { 22050.0, 16, 2 } };

    FxNodeParams params;
    params.knob1 = params.knob2 = params.knob3 = params.knob4 = 1.0f;
    bool flags[numModulatedControls] = {};

    for (int type : types)
    {
        auto node = makeFxNode (type);
        node->setTempo (120.0f);

        for (const auto& spec : specs)
        {
            node->prepare (spec);
            const int n = (int) spec.maximumBlockSize;
            juce::AudioBuffer<float> audio (2, n), lanes (numModLanes, n);
            lanes.clear();

            for (int block = 0; block < 8; ++block)
            {
                testhelpers::fillNoise (audio, 0.8f, block);
                juce::dsp::AudioBlock<float> view (audio);
                allocation::Guard guard;
                node->processWithModulation (juce::dsp::ProcessContextReplacing<float> (view), FxModBlock (lanes),
                                             &params, flags, n);
                ASSERT_EQ (guard.count(), 0u) << "type " << type << " at " << spec.sampleRate;
                ASSERT_TRUE (dsptest::allClean (view)) << "type " << type << " at " << spec.sampleRate;
            }
        }
    }
}

// Nodes that keep a delay ring, prepared at rates below any real one: the
// ping-pong's ring once held one slot at 1.2 Hz (written past, the heap
// corrupted) and none at 0.5 Hz (a null ring read). Each node must get a ring
// its loop stays inside, at its longest and shortest times.
TEST (DelayNodes, RatesBelowAnyRealOneStillLeaveARingToWalk)
{
    const int types[] = { 1, 2, 3, 4, 5, 9, 10, 11 }; // simple, ping-pong, reverse, multi-tap, haas, comb, chorus, flanger
    const double rates[] = { 1.2, 0.5, 1.0e-30, 0.0, -48000.0 };
    constexpr int n = 64;

    for (int type : types)
    {
        for (double rate : rates)
        {
            for (float knob : { 1.0f, 0.0f })
            {
                FxNodeParams params;
                params.knob1 = params.knob2 = params.knob3 = params.knob4 = knob;
                bool flags[numModulatedControls] = {};

                auto node = makeFxNode (type);
                node->setTempo (120.0f);
                node->prepare ({ rate, (juce::uint32) n, 2 });
                juce::AudioBuffer<float> audio (2, n), lanes (numModLanes, n);
                lanes.clear();

                for (int block = 0; block < 8; ++block)
                {
                    testhelpers::fillNoise (audio, 0.8f, block);
                    juce::dsp::AudioBlock<float> view (audio);
                    node->processWithModulation (juce::dsp::ProcessContextReplacing<float> (view), FxModBlock (lanes),
                                                 &params, flags, n);
                    ASSERT_TRUE (dsptest::allClean (view)) << "type " << type << " at " << rate << " Hz, knobs " << knob;
                }
            }
        }
    }
}

// A ring is never shorter than a delay loop steps through, nor counted past
// the int range, whatever the rate; below two slots there is no ring at all.
TEST (DelayNodes, RingLengthsAreCountedWithinBounds)
{
    struct Case { double rate; float seconds; int extra; int length; };
    const Case cases[] = {
        // trunc (float (fs) x 1.3f): 62399.996 and 998399.94
        { 48000.0, 1.3f, 0, 62399 },     { 48000.0, 1.3f, 3, 62402 },   { 768000.0, 1.3f, 3, 998402 },
        { 1.5e10, 1.3f, 3, 998402 },     { std::numeric_limits<double>::infinity(), 1.3f, 0, 998399 },
        { 1.2, 1.3f, 0, 3 },             { 0.5, 1.3f, 0, 3 },            { 1.0e-30, 1.3f, 3, 3 },
        { -48000.0, 1.3f, 0, 3 },        { std::numeric_limits<double>::quiet_NaN(), 1.3f, 2, 3 },
        { 48000.0, 1.0e30f, 0, std::numeric_limits<int>::max() / 2 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (QvFxUnitProcBase::ringLengthFor (c.rate, c.seconds, c.extra), c.length) << c.rate << " Hz";
}
