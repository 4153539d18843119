#include <gtest/gtest.h>

#include "common/AllocationGuard.h"
#include "common/AudioTestHelpers.h"
#include "fx/FxTypeTable.h"
#include "fx/NodeFactory.h"

#include <cmath>
#include <cstring>
#include <string>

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

namespace
{
juce::AudioBuffer<float> runNode (QvFxUnitProcBase& node, juce::AudioBuffer<float> audio, const FxNodeParams& params,
                                  int blockSize)
{
    juce::AudioBuffer<float> lanes (numModLanes, blockSize);
    lanes.clear();
    bool flags[numModulatedControls] = {};

    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const int n = juce::jmin (blockSize, audio.getNumSamples() - start);
        juce::dsp::AudioBlock<float> block (audio.getArrayOfWritePointers(), 2, (size_t) start, (size_t) n);
        node.processWithModulation (juce::dsp::ProcessContextReplacing<float> (block), FxModBlock (lanes), &params,
                                    flags, n);
    }
    return audio;
}

int firstAudible (const juce::AudioBuffer<float>& audio, int channel, int from, int to)
{
    for (int i = from; i < to; ++i)
        if (std::abs (audio.getSample (channel, i)) > 1.0e-3f)
            return i;
    return -1;
}

double rmsDb (const juce::AudioBuffer<float>& audio, int from, int to)
{
    double sum = 0.0;
    for (int c = 0; c < 2; ++c)
        for (int i = from; i < to; ++i)
            sum += (double) audio.getSample (c, i) * audio.getSample (c, i);
    return 10.0 * std::log10 (sum / (2.0 * (to - from)) + 1.0e-30);
}
} // namespace

// A node that ran at 48 kHz and is then prepared for another rate behaves as
// one that ran at that rate before the same prepare: its echoes come at the
// same times, its level on noise is the same, and nothing it keeps from the
// old rate overruns a buffer.
TEST (NodeReprepare, EveryTypeForgetsTheOldRate)
{
    const FxNodeParams params { 0.85f, 0.6f, 0.4f, 0.7f, 0.0f, 1.0f, 0.0f, 0.0f };
    constexpr int blockSize = 256;

    auto warmedUp = [&] (int type, double warmUpRate, double rate)
    {
        auto node = makeFxNode (type);
        node->setTempo (120.0f);
        node->prepare ({ warmUpRate, blockSize, 2 });
        juce::AudioBuffer<float> noise (2, (int) warmUpRate); // one second, whatever the rate
        testhelpers::fillNoise (noise, 0.5f, type);
        runNode (*node, noise, params, blockSize);
        node->prepare ({ rate, blockSize, 2 });
        return node;
    };

    for (int type = 0; type < numFxTypes; ++type)
    {
        for (double rate : { 96000.0, 22050.0 })
        {
            auto moved = warmedUp (type, 48000.0, rate);
            auto stayed = warmedUp (type, rate, rate);

            // An impulse, 1.2 s to answer it, then 1 s of noise.
            const int impulseEnd = (int) (rate * 1.2);
            const int length = impulseEnd + (int) rate;
            juce::AudioBuffer<float> input (2, length);
            testhelpers::fillNoise (input, 0.3f, 99);
            for (int c = 0; c < 2; ++c)
                juce::FloatVectorOperations::clear (input.getWritePointer (c), impulseEnd);
            input.setSample (0, 16, 0.5f);
            input.setSample (1, 16, 0.5f);

            const auto a = runNode (*moved, input, params, blockSize);
            const auto b = runNode (*stayed, input, params, blockSize);
            const auto where = "type " + std::to_string (type) + " at " + std::to_string ((int) rate) + " Hz";

            ASSERT_TRUE (testhelpers::allFinite (a)) << where;
            // The pitch shifter's taps wander by whole samples, not by time.
            if (type != 14)
                for (int c = 0; c < 2; ++c)
                    EXPECT_EQ (firstAudible (a, c, 0, impulseEnd), firstAudible (b, c, 0, impulseEnd)) << where << " ch " << c;
            EXPECT_NEAR (rmsDb (a, length - (int) rate / 2, length), rmsDb (b, length - (int) rate / 2, length), 1.5)
                << where;
        }
    }
}

// A restart at the same spec forgets everything a node heard: two nodes of a
// type that ran for different lengths, with their controls still gliding from
// the last change, sound the same bit for bit once prepared again. (The
// plate's pre-delay and damping, the flanger's sweep range, the frequency
// shifter's shift and the envelope shaper's shapes once kept the point their
// glide had reached; the phaser, the plate's modulated allpasses and the
// lo-fi's sample-and-hold the count to their next update.) The restart
// allocates nothing, so the audio thread may make one.
TEST (NodeReprepare, ARestartForgetsHowLongTheNodeRan)
{
    const FxNodeParams params { 0.85f, 0.6f, 0.1f, 0.7f, 0.0f, 1.0f, 0.0f, 0.0f };
    const juce::dsp::ProcessSpec spec { 48000.0, 256, 2 };

    auto restartedAfter = [&] (int type, int samplesHeard)
    {
        auto node = makeFxNode (type);
        node->setTempo (120.0f);
        node->prepare (spec);
        juce::AudioBuffer<float> noise (2, samplesHeard);
        testhelpers::fillNoise (noise, 0.5f, type);
        runNode (*node, noise, params, (int) spec.maximumBlockSize);

        allocation::Guard guard;
        node->prepare (spec);   // a restart, as the engine makes one
        node->reset();
        EXPECT_EQ (guard.count(), 0u) << "type " << type;
        return node;
    };

    juce::AudioBuffer<float> input (2, 48000);
    testhelpers::fillNoise (input, 0.3f, 7);

    for (int type = 0; type < numFxTypes; ++type)
    {
        auto shortRun = restartedAfter (type, 1);
        auto longRun = restartedAfter (type, 12 * 256 + 7);

        // The pitch shifter's taps keep their positions through a restart (they
        // hold no audio): where they wandered depends on how long it ran.
        if (type == 14)
            continue;

        const auto a = runNode (*shortRun, input, params, (int) spec.maximumBlockSize);
        const auto b = runNode (*longRun, input, params, (int) spec.maximumBlockSize);

        for (int c = 0; c < 2; ++c)
            ASSERT_EQ (0, std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) input.getNumSamples()))
                << "type " << type << ", channel " << c;
    }
}
