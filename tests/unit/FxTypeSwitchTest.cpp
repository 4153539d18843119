#include <gtest/gtest.h>

#include "common/AllocationGuard.h"
#include "common/AudioTestHelpers.h"
#include "common/FxUnitTestRig.h"
#include "core/PluginProcessor.h"
#include "engine/BandEngine.h"
#include "fx/FxTypeTable.h"
#include "fx/NodeFactory.h"
#include "fx/nodes/None.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace fxtest;

namespace
{
constexpr double rate = 48000.0;
constexpr int fadeSamples = 2400; // floor (48000 * 0.05)
constexpr int gapSamples = 1440;  // floor (48000 * 0.03)
constexpr float emptyLevel = 0.82f;

struct TypeChange
{
    int atSample; // where a block starts in every block size used
    int type;
};

// Waits (without pumping any message loop) until the condition holds; false after two seconds.
template <typename Condition>
bool waitUntil (Condition&& condition)
{
    for (int i = 0; i < 2000; ++i)
    {
        if (condition())
            return true;

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    return false;
}

// Renders a constant 1 through a wet-only probe unit, offline, in blocks of
// blockSize, with type changes at the given samples. The builder can be made
// slow to show that the render does not depend on its speed.
std::vector<float> renderOffline (int blockSize, const std::vector<TypeChange>& changes, int length,
                                  int buildDelayMs = 0, int* finalType = nullptr)
{
    ProbeUnit unit (nullptr, 1.0f);
    unit.beforeBuild = [buildDelayMs] { std::this_thread::sleep_for (std::chrono::milliseconds (buildDelayMs)); };
    unit.setFxUnitParam (unitId ("slider"), 1.0f); // wet only: the output shows the fades alone
    UnitRig rig (unit, rate, blockSize);

    std::vector<float> output;
    output.reserve ((size_t) length);

    for (int position = 0; position < length; position += blockSize)
    {
        for (const auto& change : changes)
            if (change.atSample == position)
                unit.setFxUnitParam (unitId ("fxtype"), (float) change.type);

        rig.run (1.0f);
        output.insert (output.end(), rig.buffer.getReadPointer (0), rig.buffer.getReadPointer (0) + blockSize);
    }

    if (finalType != nullptr)
        *finalType = unit.getActiveType();

    return output;
}

// The first sample from `from` on that is not 0, or the length.
size_t firstSound (const std::vector<float>& output, size_t from)
{
    while (from < output.size() && output[from] == 0.0f)
        ++from;
    return from;
}
} // namespace

// The test runs on the message thread and never pumps it: nothing of a type
// switch may depend on the message loop.
TEST (FxTypeSwitch, OfflineRenderLandsOnExactSamplesAtAnyBlockSizeAndBuildSpeed)
{
    ASSERT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());

    constexpr int change = 9728; // a block edge for blocks of 64 and of 512
    constexpr int length = 24576;
    const std::vector<TypeChange> automation { { change, 7 } };

    const auto reference = renderOffline (64, automation, length);

    // 50 ms fade-out from the empty type's level, starting at the change.
    EXPECT_EQ (reference[change - 1], emptyLevel);
    EXPECT_NEAR (reference[change], emptyLevel * (1.0f - 1.0f / fadeSamples), 1.0e-6f);
    EXPECT_NEAR (reference[change + fadeSamples / 2 - 1], emptyLevel * 0.5f, 1.0e-4f);
    EXPECT_GT (reference[change + fadeSamples - 2], 0.0f);

    // Silence from the end of the fade-out for exactly 30 ms...
    const size_t silentFrom = change + fadeSamples - 1;
    const size_t swap = change + fadeSamples + gapSamples;
    EXPECT_EQ (firstSound (reference, silentFrom), swap);

    // ...then the new node fades in over 50 ms.
    EXPECT_NEAR (reference[swap], 1.0f / fadeSamples, 1.0e-7f);
    EXPECT_NEAR (reference[swap + fadeSamples / 2 - 1], 0.5f, 1.0e-4f);
    EXPECT_LT (reference[swap + fadeSamples - 2], 1.0f);
    EXPECT_EQ (reference[swap + fadeSamples - 1], 1.0f);
    EXPECT_EQ (reference.back(), 1.0f);

    // The same render in blocks of 512, and again with a builder slower than
    // the whole switch, is the same sample for sample.
    int finalType = -1;
    EXPECT_EQ (renderOffline (512, automation, length), reference);
    EXPECT_EQ (renderOffline (512, automation, length, 150, &finalType), reference);
    EXPECT_EQ (finalType, 7);
}

// The whole plug-in, rendered offline as a command-line renderer would: the
// message loop never runs, yet the automated type comes in on time.
TEST (FxTypeSwitch, OfflineProcessorSwapsWithoutAMessageLoop)
{
    QvkorvelAudioProcessor processor;
    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (rate, 512);
    processor.prepareToPlay (rate, 512);

    auto* type = processor.getValueTreeState()->getParameter ("low_unit1_fxtype");
    ASSERT_NE (type, nullptr);
    type->setValueNotifyingHost (type->convertTo0to1 (22.0f));

    juce::AudioBuffer<float> buffer (3, 512);
    juce::MidiBuffer midi;
    const int blocksToSwap = (fadeSamples + gapSamples) / 512 + 1;

    for (int b = 0; b < blocksToSwap; ++b)
    {
        testhelpers::fillNoise (buffer, 0.5f, b);
        processor.processBlock (buffer, midi);
    }

    EXPECT_EQ (processor.getEngine().getBand (0).getUnit (0).getActiveType(), 22);
    EXPECT_TRUE (testhelpers::allFinite (buffer));
}

// A host's state has its FX types in place before the next block, however
// fast the host renders and in real time; a preset applied from the editor
// keeps the crossfaded switch.
TEST (FxTypeSwitch, AHostStateHasItsTypesInPlaceBeforeTheNextBlock)
{
    constexpr int lowUnit1Type = 9, masterType = 496;
    QvkorvelAudioProcessor source;
    source.setParameterValue (lowUnit1Type, 17.0f);
    source.setParameterValue (masterType, 2.0f);
    juce::MemoryBlock chunk;
    source.getStateInformation (chunk);

    for (bool prepared : { false, true })
    {
        SCOPED_TRACE (prepared ? "prepared" : "not yet prepared");
        QvkorvelAudioProcessor processor;

        if (prepared)
            processor.prepareToPlay (rate, 8192);

        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        EXPECT_EQ (processor.getEngine().getBand (0).getUnit (0).getActiveType(), 17);
        EXPECT_EQ (processor.getEngine().getMasterFxUnit().getActiveType(), 2);
    }

    QvkorvelAudioProcessor edited;
    edited.prepareToPlay (rate, 512);
    ASSERT_TRUE (edited.loadPresetFromXmlText (source.stateToXmlText()));
    EXPECT_EQ (edited.getEngine().getBand (0).getUnit (0).getActiveType(), 0) << "switched over the crossfade";
}

// Every type, restored by the host into a running processor right before a
// render: it sounds, from the first sample, as the same state played for a
// while and then restarted, when its node had long been in place and the
// restart had made it forget what it heard.
TEST (FxTypeSwitch, ARestoredTypeSoundsAsThatStateRestartedAfterPlaying)
{
    constexpr double audacityRate = 44100.0;
    constexpr int block = 8192, masterType = 496;

    auto play = [] (QvkorvelAudioProcessor& processor, int blocks)
    {
        std::vector<float> output;
        juce::AudioBuffer<float> buffer (3, block);
        juce::MidiBuffer midi;

        for (int b = 0; b < blocks; ++b)
        {
            testhelpers::fillNoise (buffer, 0.3f, 100 + b);
            processor.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                output.insert (output.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + block);
        }

        return output;
    };

    for (int type = 1; type < numFxTypes; ++type)
    {
        juce::MemoryBlock chunk;
        {
            QvkorvelAudioProcessor source;
            source.setParameterValue (masterType, (float) type);
            source.getStateInformation (chunk);
        }

        QvkorvelAudioProcessor restored, restarted;
        restored.prepareToPlay (audacityRate, block);
        restored.setStateInformation (chunk.getData(), (int) chunk.getSize());

        restarted.setNonRealtime (true);
        restarted.prepareToPlay (audacityRate, block);
        restarted.setStateInformation (chunk.getData(), (int) chunk.getSize());
        play (restarted, 2);
        restarted.releaseResources();
        restarted.setNonRealtime (false);
        restarted.prepareToPlay (audacityRate, block);

        const auto heard = play (restored, 3), expected = play (restarted, 3);
        const auto difference = std::mismatch (heard.begin(), heard.end(), expected.begin()).first;
        EXPECT_TRUE (difference == heard.end()) << "type " << type << ": first difference at sample " << (difference - heard.begin());
    }
}

TEST (FxTypeSwitch, RealNodesRenderOfflineTheSameHoweverBusyTheBuilderIs)
{
    // Plate reverb, then simple delay, over noise: the real factory and real
    // nodes. The second render shares the builder with a unit that keeps it
    // busy building reverbs, so its builds come late.
    auto render = [] (bool busyBuilder)
    {
        std::atomic<bool> done { false };
        std::thread other;

        if (busyBuilder)
        {
            other = std::thread ([&done]
            {
                QvKORVEL_FxUnitEng busyUnit (0, 0, nullptr, nullptr);
                UnitRig busyRig (busyUnit, rate, 64, false);

                for (int block = 0; ! done; ++block)
                {
                    busyUnit.setFxUnitParam ("low_unit1_fxtype", block % 2 == 0 ? 22.0f : 14.0f);
                    busyRig.run();
                    std::this_thread::sleep_for (std::chrono::microseconds (200));
                }
            });
        }

        constexpr int blockSize = 256, length = 32768;
        QvKORVEL_FxUnitEng unit (3, 0, nullptr, nullptr);
        UnitRig rig (unit, rate, blockSize);
        juce::AudioBuffer<float> audio (2, length);
        testhelpers::fillNoise (audio, 0.5f, 11);

        for (int position = 0; position < length; position += blockSize)
        {
            if (position == 1024)
                unit.setFxUnitParam ("master_fx_fxtype", 22.0f);
            if (position == 12288)
                unit.setFxUnitParam ("master_fx_fxtype", 1.0f);

            juce::dsp::AudioBlock<float> block (audio.getArrayOfWritePointers(), 2, (size_t) position, (size_t) blockSize);
            unit.process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        done = true;
        if (other.joinable())
            other.join();

        EXPECT_EQ (unit.getActiveType(), 1);
        return std::vector<float> (audio.getReadPointer (1), audio.getReadPointer (1) + length);
    };

    const auto alone = render (false), shared = render (true);
    const auto firstDifference = std::mismatch (alone.begin(), alone.end(), shared.begin()).first;
    EXPECT_EQ (firstDifference, alone.end()) << "first difference at sample " << (firstDifference - alone.begin());
}

TEST (FxTypeSwitch, ChangeWhileASwitchRunsLandsOneFadeAndGapAfterIt)
{
    constexpr int change = 9728;
    struct Case
    {
        const char* when;
        int secondChange;
        size_t silentFrom; // where the output first reaches 0
    };

    const Case cases[] {
        { "during the fade-out", change + 1024, change + fadeSamples - 1 },
        { "during the silent gap", change + 2944, change + fadeSamples - 1 },
        { "during the fade-in", change + fadeSamples + gapSamples + 1024, change + fadeSamples + gapSamples + 1024 + fadeSamples - 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.when);
        int finalType = -1;
        const auto output = renderOffline (64, { { change, 7 }, { c.secondChange, 9 } }, 32768, 0, &finalType);

        const size_t swap = (size_t) c.secondChange + fadeSamples + gapSamples;
        EXPECT_GT (output[c.silentFrom - 1], 0.0f);
        EXPECT_EQ (output[c.silentFrom], 0.0f);
        EXPECT_EQ (firstSound (output, c.silentFrom), swap);
        EXPECT_NEAR (output[swap], 1.0f / fadeSamples, 1.0e-7f); // a fade, never a jump
        EXPECT_EQ (output[swap + fadeSamples - 1], 1.0f);
        EXPECT_EQ (finalType, 9);
    }
}

TEST (FxTypeSwitch, RealTimeSwitchesEveryFewBlocksNeitherAllocateLeakNorLoseASwap)
{
    ProbeLog log;
    std::thread::id audioThreadId;
    int lastRequested = -1, swaps = 0;
    size_t allocations = 0;
    bool settled = false;

    {
        ProbeUnit unit (nullptr, 1.0f, &log);
        unit.setFxUnitParam (unitId ("slider"), 1.0f);
        constexpr int blockSize = 128;
        UnitRig rig (unit, rate, blockSize, false);
        const auto typeId = unitId ("fxtype"); // made here: a string allocates

        std::thread audio ([&]
        {
            audioThreadId = std::this_thread::get_id();
            juce::Random random (16);
            int previousType = unit.getActiveType();
            auto countSwap = [&]
            {
                if (unit.getActiveType() != previousType)
                {
                    previousType = unit.getActiveType();
                    ++swaps;
                }
            };

            allocation::Guard guard;

            for (int block = 0, nextChange = 3; block < 1500; ++block)
            {
                if (block == nextChange)
                {
                    lastRequested = 1 + random.nextInt (numFxTypes - 1);
                    unit.setFxUnitParam (typeId, (float) lastRequested);
                    // Mostly faster than a switch can finish, sometimes slow enough for it.
                    nextChange += random.nextInt (8) == 0 ? 80 : 2 + random.nextInt (8);
                }

                rig.run();
                countSwap();
                std::this_thread::sleep_for (std::chrono::microseconds (700));
            }

            // Left alone, the last type comes in and fades up.
            for (int block = 0; block < 3000 && ! settled; ++block)
            {
                rig.run();
                countSwap();
                settled = unit.getActiveType() == lastRequested && rig.out (0, 0) == 1.0f;
                std::this_thread::sleep_for (std::chrono::microseconds (700));
            }

            allocations = guard.count();
        });

        audio.join();
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_TRUE (settled) << "the last type (" << lastRequested << ") never came in";
    EXPECT_GT (swaps, 5);

    // Every node built was freed, none of them on the audio thread.
    const std::lock_guard<std::mutex> lock (log.mutex);
    EXPECT_EQ (log.built.size(), log.freed.size());

    for (const auto& [type, thread] : log.freed)
        EXPECT_NE (thread, audioThreadId) << type;
}

TEST (FxTypeSwitch, RealTimeNeverWaitsForASlowBuild)
{
    ProbeUnit unit (nullptr, 1.0f);
    std::atomic<bool> building { false }, release { false };
    unit.beforeBuild = [&]
    {
        building = true;
        waitUntil ([&] { return release.load(); });
    };

    unit.setFxUnitParam (unitId ("slider"), 1.0f);
    constexpr int blockSize = 64;
    UnitRig rig (unit, rate, blockSize, false);
    unit.setFxUnitParam (unitId ("fxtype"), 7.0f);
    rig.run();
    ASSERT_TRUE (waitUntil ([&] { return building.load(); }));

    // Well past the sample the swap was due at, the build still hangs: the
    // blocks go on, silent.
    constexpr int blocksPastDue = 20;
    const int dueBlocks = (fadeSamples + gapSamples) / blockSize + blocksPastDue;
    for (int b = 0; b < dueBlocks; ++b)
        rig.run();

    EXPECT_EQ (rig.out (0, 0), 0.0f);
    EXPECT_EQ (unit.getActiveType(), 0);

    // Once built, the node goes in at the start of a block and fades in.
    release = true;
    ASSERT_TRUE (waitUntil ([&] { rig.run(); return rig.out (0, blockSize - 1) > 0.0f; }));
    EXPECT_NEAR (rig.out (0, 0), 1.0f / fadeSamples, 1.0e-7f);
    EXPECT_EQ (unit.getActiveType(), 7);
}

TEST (FxTypeSwitch, RealTimeSwitchAtTheHostsPaceLandsOnItsSample)
{
    // The audio thread does not wake the builder in real time; the builder's
    // own polling must still have the node ready when the gap ends.
    ProbeUnit unit (nullptr, 1.0f);
    unit.setFxUnitParam (unitId ("slider"), 1.0f);
    constexpr int blockSize = 512;
    UnitRig rig (unit, rate, blockSize, false);
    unit.setFxUnitParam (unitId ("fxtype"), 7.0f);

    constexpr int dueSample = fadeSamples + gapSamples;
    for (int b = 0; b < dueSample / blockSize + 1; ++b)
    {
        rig.run();
        std::this_thread::sleep_for (std::chrono::microseconds (blockSize * 1000000 / (int) rate));
    }

    constexpr int dueInBlock = dueSample % blockSize;
    EXPECT_EQ (rig.out (0, dueInBlock - 1), 0.0f);
    EXPECT_NEAR (rig.out (0, dueInBlock), 1.0f / fadeSamples, 1.0e-7f);
    EXPECT_EQ (unit.getActiveType(), 7);
}

TEST (FxTypeSwitch, DestroyingAUnitWaitsForItsBuild)
{
    ProbeLog log;
    {
        ProbeUnit unit (nullptr, 1.0f, &log);
        std::atomic<bool> building { false };
        unit.beforeBuild = [&]
        {
            building = true;
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
        };

        UnitRig rig (unit, rate, 64, false);
        unit.setFxUnitParam (unitId ("fxtype"), 7.0f);
        rig.run();
        ASSERT_TRUE (waitUntil ([&] { return building.load(); }));
    }

    const std::lock_guard<std::mutex> lock (log.mutex);
    EXPECT_EQ (log.built.size(), 1u);
    EXPECT_EQ (log.freed.size(), 1u);
}

TEST (FxTypeSwitch, EmptyTypeGainFollowsTheNodeThatPlays)
{
    ProbeUnit unit (nullptr, 1.0f);
    UnitRig rig (unit, rate, 64);
    rig.switchType (7);
    const float effectLevel = 2.0f * 0.615572f;
    ASSERT_NEAR (rig.out(), effectLevel, 1.0e-5f);

    // The fade-out towards the empty type starts from the effect's level...
    unit.setFxUnitParam (unitId ("fxtype"), 0.0f);
    rig.run();
    EXPECT_NEAR (rig.out (0, 0), effectLevel * (1.0f - 1.0f / fadeSamples), 1.0e-5f);

    // ...and the 0.82 comes in with the empty node.
    rig.runFor (0.15);
    EXPECT_NEAR (rig.out(), effectLevel * emptyLevel, 1.0e-5f);
}

TEST (FxTypeSwitch, TypeValueIsTruncatedAndTempoReachesNodes)
{
    ProbeUnit unit (nullptr, 1.0f);
    UnitRig rig (unit);
    rig.switchType (5); // no tempo pushed yet
    EXPECT_EQ (unit.lastBuilt.load()->tempo(), 120.0f);

    unit.setTempo (90.0f);
    unit.setFxUnitParam (unitId ("fxtype"), 3.9f);
    rig.runFor (0.15);
    auto* node = unit.lastBuilt.load();
    EXPECT_EQ (node->type, 3);
    EXPECT_EQ (unit.getActiveType(), 3);
    EXPECT_EQ (node->tempo(), 90.0f);

    unit.setTempo (140.0f);
    rig.run();
    EXPECT_EQ (node->tempo(), 140.0f);
}

TEST (FxTypeSwitch, TempoChangedBetweenBuildAndSwapReachesTheNewNode)
{
    ProbeUnit unit (nullptr, 1.0f);
    UnitRig rig (unit);
    unit.setTempo (90.0f);
    unit.setFxUnitParam (unitId ("fxtype"), 7.0f);
    rig.run();
    ASSERT_TRUE (waitUntil ([&] { auto* n = unit.lastBuilt.load(); return n != nullptr && n->prepareCount == 1; }));
    auto* node = unit.lastBuilt.load();
    ASSERT_EQ (node->tempo(), 90.0f); // built at 90

    unit.setTempo (140.0f); // the host's tempo moves while the new node waits
    rig.runFor (0.1);
    ASSERT_EQ (unit.getActiveType(), 7);
    EXPECT_EQ (node->tempo(), 140.0f);
}

// A state the host restores plays its FX type from the next sample on, in
// real time however slow the builder: no fade, no gap. A switch under way
// ends there; a type asked for after the build takes the usual switch; a
// prepare between the steps prepares the built node for the new spec.
TEST (FxTypeSwitch, ARestoredTypePlaysFromTheNextSample)
{
    enum class Between { nothing, aSwitchUnderWay, anotherTypeAsked, aPrepareAt96k };
    const std::pair<Between, const char*> cases[] = {
        { Between::nothing, "nothing" },
        { Between::aSwitchUnderWay, "a switch under way" },
        { Between::anotherTypeAsked, "another type asked for after the build" },
        { Between::aPrepareAt96k, "a prepare at 96 kHz between build and place" },
    };

    for (const auto& [between, what] : cases)
    {
        SCOPED_TRACE (what);
        const auto restoringThread = std::this_thread::get_id();
        ProbeUnit unit (nullptr, 0.5f);
        // The builder's nodes come late; the restore builds its own at once.
        unit.beforeBuild = [restoringThread]
        {
            if (std::this_thread::get_id() != restoringThread)
                std::this_thread::sleep_for (std::chrono::milliseconds (300));
        };
        unit.setFxUnitParam (unitId ("slider"), 1.0f); // wet only: 0.5 once a probe plays
        UnitRig rig (unit, rate, 256, false);
        rig.run();

        if (between == Between::aSwitchUnderWay)
        {
            unit.setFxUnitParam (unitId ("fxtype"), 3.0f);
            rig.run();
            rig.run();
            ASSERT_LT (rig.out(), emptyLevel) << "the fade-out should have begun";
        }

        unit.setFxUnitParam (unitId ("fxtype"), 5.0f);
        unit.buildRestoredNode();

        if (between == Between::anotherTypeAsked)
            unit.setFxUnitParam (unitId ("fxtype"), 6.0f);

        if (between == Between::aPrepareAt96k)
            unit.prepare ({ 96000.0, 256, 2 });

        unit.placeRestoredNode();
        unit.dropReplacedNode();
        rig.run();

        if (between == Between::anotherTypeAsked)
        {
            // The empty node fades out towards the usual switch.
            EXPECT_EQ (unit.getActiveType(), 0);
            EXPECT_LT (rig.out(), rig.out (0, 0));
            continue;
        }

        EXPECT_EQ (unit.getActiveType(), 5);
        for (int i = 0; i < rig.buffer.getNumSamples(); ++i)
            ASSERT_EQ (rig.out (0, i), 0.5f) << "sample " << i;

        if (between == Between::aPrepareAt96k)
            EXPECT_EQ (unit.lastBuilt.load()->spec().sampleRate, 96000.0);

        // Whatever the builder still delivers never replaces it.
        std::this_thread::sleep_for (std::chrono::milliseconds (400));
        rig.runFor (0.2);
        EXPECT_EQ (unit.getActiveType(), 5);
        EXPECT_EQ (rig.out(), 0.5f);
    }
}

TEST (NodeFactory, OutOfRangeTypesBuildTheEmptyNode)
{
    for (int type : { -1, 0, 23, 1000 })
        EXPECT_NE (dynamic_cast<QvFxNode_None*> (makeFxNode (type).get()), nullptr) << type;

    // A unit switched to such a type sounds like the empty type.
    QvKORVEL_FxUnitEng unit (3, 0, nullptr, nullptr);
    UnitRig rig (unit);
    unit.setFxUnitParam ("master_fx_fxtype", 23.0f);
    rig.runFor (0.2);
    EXPECT_NEAR (rig.out(), 1.0096f, 1.0e-4f);
}

TEST (NodeFactory, EmptyNodeLeavesTheBlockUntouched)
{
    QvFxNode_None node;
    node.prepare ({ 48000.0, 32, 2 });
    juce::AudioBuffer<float> buffer (2, 32), reference (2, 32);
    testhelpers::fillNoise (buffer, 1.0f);
    reference.makeCopyOf (buffer);

    juce::AudioBuffer<float> modLanes (6, 32);
    modLanes.clear();
    juce::dsp::AudioBlock<float> block (buffer), lanes (modLanes);
    const FxNodeParams params { 1, 1, 1, 1, 1, 1, 1, 1 };
    const bool flags[5] = { true, true, true, true, true };
    node.processWithModulation (juce::dsp::ProcessContextReplacing<float> (block), lanes, &params, flags, 32);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 32; ++i)
            ASSERT_EQ (buffer.getSample (c, i), reference.getSample (c, i));
}
