/*
 * Re-prepares effect nodes with a new sample rate and a larger block size. Each listed node type
 * first runs at 44.1 kHz in 64-sample blocks, then at 96 kHz in 4096-sample blocks, where it must
 * not allocate and must give finite output. The gate test checks that its hold time keeps its
 * length in milliseconds.
 */
#include <gtest/gtest.h>

#include "common/AllocationGuard.h"
#include "common/AudioTestHelpers.h"
#include "common/NodeTestRig.h"
#include "fx/NodeFactory.h"
#include "fx/nodes/Gate.h"

// A node prepared again with another rate and a larger block (the unit does
// this when the host's spec changes) takes full blocks of the new size cleanly.
TEST (NodeReprepare, NewSpecTakesLargerBlocksCleanly)
{
    for (int type : { 14, 16, 17, 18, 19, 20, 21, 22 })
    {
        auto node = makeFxNode (type);
        nodetest::prepare (*node, 44100.0, 64);

        FxNodeParams p;
        p.knob1 = 0.3f;
        p.knob2 = 0.7f;
        p.knob3 = 0.6f;
        p.knob4 = 0.4f;
        juce::AudioBuffer<float> audio (2, 4096);
        testhelpers::fillNoise (audio, 0.8f, type);
        nodetest::run (*node, audio, p, 64);

        // The allocation guard only wraps processing, so any buffer growth for 4096-sample blocks
        // has to happen inside this second prepare.
        nodetest::prepare (*node, 96000.0, 4096);
        testhelpers::fillNoise (audio, 0.8f, type + 1);
        juce::AudioBuffer<float> lanes (numModLanes, 4096);
        lanes.clear();
        // The flags are all false and the lanes are cleared, so no control is modulated.
        const bool flags[numModulatedControls] {};
        juce::dsp::AudioBlock<float> block (audio);
        const juce::dsp::ProcessContextReplacing<float> context (block);

        // Each of the four passes must count zero allocations, so growth that happens late on the
        // first full block also fails.
        for (int repeat = 0; repeat < 4; ++repeat)
        {
            allocation::Guard guard;
            node->processWithModulation (context, FxModBlock (lanes), &p, flags, 4096);
            EXPECT_EQ (guard.count(), 0u) << type;
        }
        EXPECT_TRUE (testhelpers::allFinite (audio)) << type;
    }
}

TEST (NodeReprepare, GateTimesStayInMillisecondsAcrossARateChange)
{
    QvFxNode_Gate gate;
    nodetest::prepare (gate, 48000.0);
    const int hold48 = gate.holdSamples();
    nodetest::prepare (gate, 96000.0);
    // Doubling the rate must double the hold in samples, within one sample for rounding; for
    // example, 480 at 48 kHz must become 959 to 961.
    EXPECT_NEAR (gate.holdSamples(), 2 * hold48, 1);
}
