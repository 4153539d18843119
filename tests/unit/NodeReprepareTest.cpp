#include <gtest/gtest.h>

#include "common/AllocationGuard.h"
#include "common/AudioTestHelpers.h"
#include "fx/NodeFactory.h"

// The unit prepares its nodes again when the host's spec changes: a node first
// prepared for short blocks at a low rate must then take the longest block at
// the highest rate, allocation-free and finite.
TEST (NodeReprepare, FilterAndModulationNodesTakeANewSpec)
{
    // HP/LP, SVF, formant, chorus, flanger, phaser, tremolo/pan, frequency shifter.
    for (int type : { 7, 6, 8, 10, 11, 12, 13, 15 })
    {
        auto node = makeFxNode (type);
        node->setTempo (120.0f);
        FxNodeParams params { 0.6f, 0.7f, 0.8f, 0.3f, 1.0f, 1.0f, 1.0f, 1.0f };
        bool flags[numModulatedControls] = { true, true, true, true, false };

        for (auto spec : { juce::dsp::ProcessSpec { 22050.0, 64, 2 }, juce::dsp::ProcessSpec { 192000.0, 4096, 2 } })
        {
            node->prepare (spec);
            const int n = (int) spec.maximumBlockSize;
            juce::AudioBuffer<float> audio (2, n), modulation (numModLanes, n);
            testhelpers::fillNoise (modulation, 0.3f, type);

            for (int repeat = 0; repeat < 3; ++repeat)
            {
                testhelpers::fillNoise (audio, 1.0f, repeat);
                juce::dsp::AudioBlock<float> block (audio);
                juce::dsp::ProcessContextReplacing<float> context (block);
                allocation::Guard guard;
                node->processWithModulation (context, FxModBlock (modulation), &params, flags, n);
                EXPECT_EQ (guard.count(), 0u) << "type " << type;
                EXPECT_TRUE (testhelpers::allFinite (audio)) << "type " << type;
            }
        }
    }
}
