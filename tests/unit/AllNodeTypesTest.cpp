#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "fx/FxTypeTable.h"
#include "fx/NodeFactory.h"
#include "common/AllocationGuard.h"
#include "common/AudioTestHelpers.h"

#include <cmath>
#include <limits>

// Every FX type, driven the way its unit drives it, at the edges of the sample
// rates and block sizes a host may use, with random and extreme knob settings
// and full modulation: output stays finite, free of denormals, and the node
// never allocates once prepared.
namespace
{
    bool isDenormal (float x) { return x != 0.0f && std::fpclassify (x) == FP_SUBNORMAL; }

    FxNodeParams randomParams (juce::Random& random)
    {
        FxNodeParams p;
        float* knobs[] = { &p.knob1, &p.knob2, &p.knob3, &p.knob4 };
        float* buttons[] = { &p.button1, &p.button2, &p.button3, &p.button4 };

        for (auto* k : knobs)
        {
            const auto pick = random.nextInt (4);
            *k = pick == 0 ? 0.0f : (pick == 1 ? 1.0f : random.nextFloat());
        }

        for (auto* b : buttons)
            *b = random.nextBool() ? 1.0f : 0.0f;

        return p;
    }
}

TEST (AllNodeTypes, FiniteAndAllocationFreeAtEveryRateAndBlockSize)
{
    juce::Random random (2026);

    for (int type = 0; type < numFxTypes; ++type)
    {
        for (double rate : { 22050.0, 44100.0, 192000.0 })
        {
            constexpr int maxBlock = 4096;
            auto node = makeFxNode (type);
            ASSERT_NE (node, nullptr);
            node->setTempo (120.0f);
            node->prepare ({ rate, (juce::uint32) maxBlock, 2 });

            juce::AudioBuffer<float> audio (2, maxBlock);
            juce::AudioBuffer<float> modulation (numModLanes, maxBlock);
            bool flags[numModulatedControls] = { true, true, true, true, false };

            for (int n : { 1, 3, 64, 441, maxBlock })
            {
                for (int repeat = 0; repeat < 6; ++repeat)
                {
                    testhelpers::fillNoise (audio, repeat % 3 == 2 ? 0.0f : 1.5f, repeat + type);
                    testhelpers::fillNoise (modulation, 0.5f, repeat);

                    for (int lane = 0; lane < numModLanes; ++lane)
                        for (int i = 0; i < maxBlock; ++i)
                            modulation.setSample (lane, i, modulation.getSample (lane, i) + 0.5f);

                    const auto params = randomParams (random);
                    juce::dsp::AudioBlock<float> block (audio.getArrayOfWritePointers(), 2, 0, (size_t) n);
                    juce::dsp::ProcessContextReplacing<float> context (block);
                    FxModBlock modBlock (modulation);

                    allocation::Guard guard;
                    node->processWithModulation (context, modBlock, &params, flags, n);
                    ASSERT_EQ (guard.count(), 0u) << "type " << type << " at " << rate << " Hz, block " << n;

                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < n; ++i)
                        {
                            const auto x = audio.getSample (ch, i);
                            ASSERT_TRUE (std::isfinite (x)) << "type " << type << " at " << rate << " Hz, block " << n;
                            ASSERT_FALSE (isDenormal (x)) << "type " << type << " at " << rate << " Hz, block " << n;
                        }
                }
            }
        }
    }
}

TEST (AllNodeTypes, ANonFiniteInputLeavesNoLastingTrace)
{
    // A block carrying inf and NaN may come out silenced, but the node must
    // not carry a non-finite state on: a second later it plays finite again.
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
    const FxNodeParams params { 0.6f, 0.6f, 0.9f, 0.6f, 0.0f, 1.0f, 1.0f, 0.0f };

    for (int type = 0; type < numFxTypes; ++type)
    {
        auto node = makeFxNode (type);
        node->setTempo (120.0f);
        node->prepare ({ rate, blockSize, 2 });

        juce::AudioBuffer<float> audio (2, blockSize), lanes (numModLanes, blockSize);
        lanes.clear();
        bool flags[numModulatedControls] = {};
        bool finiteAtTheEnd = true;

        for (int b = 0; b < (int) rate * 2 / blockSize; ++b)
        {
            testhelpers::fillNoise (audio, 0.5f, b);
            if (b == 20)
            {
                audio.setSample (0, 10, std::numeric_limits<float>::infinity());
                audio.setSample (1, 30, std::numeric_limits<float>::quiet_NaN());
            }

            juce::dsp::AudioBlock<float> block (audio);
            node->processWithModulation (juce::dsp::ProcessContextReplacing<float> (block), FxModBlock (lanes), &params,
                                         flags, blockSize);
            if (b > (int) rate / blockSize)
                finiteAtTheEnd = finiteAtTheEnd && testhelpers::allFinite (audio);
        }

        EXPECT_TRUE (finiteAtTheEnd) << "type " << type;
    }
}
