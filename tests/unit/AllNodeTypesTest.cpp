/*
 * Drives every node type that makeFxNode builds through stress and recovery tests, always calling
 * setTempo and then prepare before any processing. The first test sweeps sample rates, block
 * sizes, random knob and button settings and modulation under an allocation::Guard, and checks
 * every output sample for NaN, infinity and denormals. The later tests build on a small set of
 * helpers: defaultParams reads a type's default knobs from the shared type table, and runBlocks
 * pushes a whole buffer through a node in block-sized slices with cleared modulation lanes and
 * every modulation flag off. rms, nodeThatHeardNoise and peakOfSilenceThrough then measure
 * recovery from one bad sample and check that prepare and reset leave no trace of earlier input.
 */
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
    // Zero is also not a denormal, but it is excluded explicitly so that the check reads only as
    // "non-zero and subnormal".
    bool isDenormal (float x) { return x != 0.0f && std::fpclassify (x) == FP_SUBNORMAL; }

    // Pushes knobs to their extremes half the time. A pick of 0 gives 0, a pick of 1 gives 1, and
    // a pick of 2 or 3 gives a uniform random value. Each button is on or off with even odds.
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
    // A fixed seed makes a failing combination reproducible from run to run.
    juce::Random random (2026);

    for (int type = 0; type < numFxTypes; ++type)
    {
        for (double rate : { 22050.0, 44100.0, 192000.0, 768000.0 })
        {
            // The node is prepared for 4096 samples, so every block size in the list below stays
            // within what prepare promised.
            constexpr int maxBlock = 4096;
            // A fresh node for each rate, so state from an earlier rate cannot mask or cause a
            // fault.
            auto node = makeFxNode (type);
            ASSERT_NE (node, nullptr);
            node->setTempo (120.0f);
            node->prepare ({ rate, (juce::uint32) maxBlock, 2 });

            juce::AudioBuffer<float> audio (2, maxBlock);
            juce::AudioBuffer<float> modulation (numModLanes, maxBlock);
            // The first four controls are modulated and any further entries stay off.
            bool flags[numModulatedControls] = { true, true, true, true, false };

            for (int n : { 1, 3, 64, 441, maxBlock })
            {
                for (int repeat = 0; repeat < 6; ++repeat)
                {
                    // Amplitude 1.5 overdrives the input. Every third repeat (repeat 2 and repeat
                    // 5) feeds silence, so decaying internal state has a chance to fall into the
                    // denormal range. The seed varies with both the repeat and the type.
                    testhelpers::fillNoise (audio, repeat % 3 == 2 ? 0.0f : 1.5f, repeat + type);
                    testhelpers::fillNoise (modulation, 0.5f, repeat);

                    // Shifts every lane's noise up by 0.5 over the full buffer, not only the first
                    // n samples.
                    for (int lane = 0; lane < numModLanes; ++lane)
                        for (int i = 0; i < maxBlock; ++i)
                            modulation.setSample (lane, i, modulation.getSample (lane, i) + 0.5f);

                    const auto params = randomParams (random);
                    // Views the first n samples of both channels, so a block of 441 processes
                    // samples 0 to 440 and leaves the rest untouched.
                    juce::dsp::AudioBlock<float> block (audio.getArrayOfWritePointers(), 2, 0, (size_t) n);
                    juce::dsp::ProcessContextReplacing<float> context (block);
                    FxModBlock modBlock (modulation);

                    // The guard counts heap allocations made on this thread from here until it is
                    // destroyed, so building params, the block and modBlock above stays outside
                    // the count.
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
    // Fixed mid-range settings with a high third value, the same for every type, so only the
    // injected samples differ between runs.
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

        // 48000 * 2 / 256 gives 375 blocks, about two seconds. The bad samples arrive in block 20.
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
            // Only blocks after 48000 / 256 = 187 are checked, that is blocks 188 to 374, the
            // second second. The node therefore has about three quarters of a second after block
            // 20 to recover.
            if (b > (int) rate / blockSize)
                finiteAtTheEnd = finiteAtTheEnd && testhelpers::allFinite (audio);
        }

        EXPECT_TRUE (finiteAtTheEnd) << "type " << type;
    }
}

namespace
{
    // The knobs a unit gives a new node of the type, every button off.
    FxNodeParams defaultParams (int type)
    {
        // The table is acquired and released around a single read. The row pointer is used only
        // before the release.
        auto& table = acquireFxTypeTable();
        const float* row = table.defaultRow (type);
        FxNodeParams p;
        p.knob1 = row[0];
        p.knob2 = row[1];
        p.knob3 = row[2];
        p.knob4 = row[3];
        releaseFxTypeTable();
        return p;
    }

    // Preparing for stereo at the given maximum block size, after setting the tempo, is the order
    // every test here relies on.
    std::unique_ptr<QvFxUnitProcBase> preparedNode (int type, double rate, int blockSize)
    {
        auto node = makeFxNode (type);
        node->setTempo (120.0f);
        node->prepare ({ rate, (juce::uint32) blockSize, 2 });
        return node;
    }

    // Runs the whole buffer through the node in place, block by block.
    void runBlocks (QvFxUnitProcBase& node, juce::AudioBuffer<float>& audio, const FxNodeParams& params, int blockSize)
    {
        juce::AudioBuffer<float> lanes (numModLanes, blockSize);
        lanes.clear();
        bool flags[numModulatedControls] = {};

        // The last slice may be short. For example, 48000 samples in blocks of 256 give 187 full
        // blocks and a final one of 128.
        for (int start = 0; start < audio.getNumSamples(); start += blockSize)
        {
            const int n = juce::jmin (blockSize, audio.getNumSamples() - start);
            // The start offset makes each slice a view into the same buffer, so the node
            // overwrites the audio in place.
            juce::dsp::AudioBlock<float> block (audio.getArrayOfWritePointers(), (size_t) audio.getNumChannels(),
                                                (size_t) start, (size_t) n);
            node.processWithModulation (juce::dsp::ProcessContextReplacing<float> (block), FxModBlock (lanes), &params,
                                        flags, n);
        }
    }

    // Root mean square over samples [from, to) of all channels. to must exceed from, or the
    // division is by zero.
    double rms (const juce::AudioBuffer<float>& audio, int from, int to)
    {
        double sum = 0.0;
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = from; i < to; ++i)
                sum += (double) audio.getSample (ch, i) * audio.getSample (ch, i);
        return std::sqrt (sum / (audio.getNumChannels() * (to - from)));
    }

    // Noise at 0.5 through a new node for a second, at the rate it was made for.
    std::unique_ptr<QvFxUnitProcBase> nodeThatHeardNoise (int type, double rate, int blockSize)
    {
        auto node = preparedNode (type, rate, blockSize);
        // One second of noise, seeded by type + 1 so that each type hears different noise.
        juce::AudioBuffer<float> noise (2, (int) rate);
        testhelpers::fillNoise (noise, 0.5f, type + 1);
        runBlocks (*node, noise, defaultParams (type), blockSize);
        return node;
    }

    float peakOfSilenceThrough (QvFxUnitProcBase& node, int type, double rate, int blockSize)
    {
        // Half a second of zeros at the new rate. Any non-zero output can only come from state
        // left behind by earlier input.
        juce::AudioBuffer<float> silence (2, (int) rate / 2);
        silence.clear();
        runBlocks (node, silence, defaultParams (type), blockSize);
        // The peak over both channels must be exactly zero for the prepare and reset tests to
        // pass.
        return juce::jmax (silence.getMagnitude (0, 0, silence.getNumSamples()),
                           silence.getMagnitude (1, 0, silence.getNumSamples()));
    }
}

TEST (AllNodeTypes, PlaysAtItsFreshLevelSoonAfterOneNonFiniteSample)
{
    // A block with one bad sample may come out silenced and the node start
    // afresh, but within its tail it plays a sine as a node that never saw
    // the sample does. The level is compared over two cycles of the slowest
    // default LFO (0.447 Hz): a restart may move an LFO's phase.
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
    // badAt = 24000 + 100 = 24100, which falls inside block 94. compareFrom = 24100 + 144000 =
    // 168100, three seconds later, and the window then runs for about 4.47 s.
    const int badAt = (int) rate / 2 + 100;
    const int compareFrom = badAt + (int) (rate * 3.0), compareTo = compareFrom + (int) (rate * 4.472);

    juce::AudioBuffer<float> sine (2, compareTo);
    // A 441 Hz sine at amplitude 0.1, whose RMS is about 0.07, well above the 0.01 floor asserted
    // below.
    testhelpers::fillSine (sine, 441.0, rate, 0.1f);

    for (int type = 0; type < numFxTypes; ++type)
    {
        const auto params = defaultParams (type);
        juce::AudioBuffer<float> fresh;
        fresh.makeCopyOf (sine);
        // The reference run gets its own freshly prepared node and no bad sample.
        runBlocks (*preparedNode (type, rate, blockSize), fresh, params, blockSize);
        const double freshLevel = rms (fresh, compareFrom, compareTo);
        ASSERT_GT (freshLevel, 0.01) << "type " << type;

        for (float bad : { std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN() })
        {
            juce::AudioBuffer<float> audio;
            audio.makeCopyOf (sine);
            audio.setSample (0, badAt, bad);
            audio.setSample (1, badAt, bad);
            runBlocks (*preparedNode (type, rate, blockSize), audio, params, blockSize);

            const double level = rms (audio, compareFrom, compareTo);
            // The -200 dB floor makes a silent result compare as -200 dB and fail by a wide
            // margin, instead of producing minus infinity. The tolerance is 1 dB.
            EXPECT_NEAR (juce::Decibels::gainToDecibels (level, -200.0), juce::Decibels::gainToDecibels (freshLevel), 1.0)
                << "type " << type << " after " << bad;
        }
    }
}

TEST (AllNodeTypes, APrepareForgetsWhatTheNodeHeard)
{
    // Whatever the new rate, even the same one, silence in is silence out.
    constexpr int blockSize = 256;

    for (int type = 0; type < numFxTypes; ++type)
        for (double rate : { 22050.0, 44100.0, 48000.0, 96000.0 })
        {
            // Every node hears noise at 48000 Hz, so the rate of 48000 below re-prepares at an
            // unchanged rate.
            auto node = nodeThatHeardNoise (type, 48000.0, blockSize);
            node->prepare ({ rate, (juce::uint32) blockSize, 2 });
            EXPECT_EQ (peakOfSilenceThrough (*node, type, rate, blockSize), 0.0f) << "type " << type << " at " << rate;
        }
}

TEST (AllNodeTypes, AResetForgetsWhatTheNodeHeard)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    for (int type = 0; type < numFxTypes; ++type)
    {
        auto node = nodeThatHeardNoise (type, rate, blockSize);
        // Unlike the previous test, the node stays at its original rate and only reset is called.
        node->reset();
        EXPECT_EQ (peakOfSilenceThrough (*node, type, rate, blockSize), 0.0f) << "type " << type;
    }
}
