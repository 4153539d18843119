#include <gtest/gtest.h>

#include "common/AllocationGuard.h"
#include "common/AudioTestHelpers.h"
#include "common/DspTestHelpers.h"
#include "fx/NodeFactory.h"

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
