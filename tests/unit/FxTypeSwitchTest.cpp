#include <gtest/gtest.h>

#include "common/FxUnitTestRig.h"
#include "common/MessageLoop.h"
#include "fx/NodeFactory.h"
#include "fx/nodes/None.h"

#include <atomic>
#include <thread>

using namespace fxtest;

namespace
{
constexpr int fadeSamples48k = 2400; // floor (48000 * 0.05)

bool hasEntry (const std::vector<std::pair<int, std::thread::id>>& list, int type)
{
    for (const auto& entry : list)
        if (entry.first == type)
            return true;
    return false;
}
} // namespace

TEST (FxTypeSwitch, RunsAcrossThreadsWithFadesAndFreesOldNodesOffTheAudioThread)
{
    ProbeLog log;
    ProbeUnit unit (nullptr, 1.0f, &log);
    constexpr int blockSize = 64;
    constexpr double sampleRate = 48000.0;
    unit.prepare ({ sampleRate, blockSize, 2 });
    unit.setFxUnitParam (unitId ("slider"), 1.0f); // wet only: the output shows the fades alone

    const int types[] = { 7, 9, 11 };
    constexpr int numSwitches = 3;
    std::vector<float> output ((size_t) sampleRate * 60);
    std::vector<size_t> requestedAt;
    requestedAt.reserve (numSwitches);
    std::atomic<bool> audioDone { false }, stopAudio { false }, audioReachedEnd { false };
    std::thread::id audioThreadId;
    std::vector<std::pair<int, std::thread::id>> freedWhileRunning;

    // Runs about four times faster than real time; asks for the next type once
    // the previous switch has faded in completely.
    std::thread audio ([&]
    {
        audioThreadId = std::this_thread::get_id();
        juce::AudioBuffer<float> buffer (2, blockSize);
        size_t position = 0;
        int next = 0, samplesAtFullLevel = 0;
        bool sawSilence = false;

        while (! stopAudio && position + blockSize <= output.size())
        {
            const bool settled = requestedAt.empty() ? position >= (size_t) sampleRate / 5
                                                     : sawSilence && samplesAtFullLevel > fadeSamples48k;
            if (settled)
            {
                if (next == numSwitches)
                {
                    const std::lock_guard<std::mutex> lock (log.mutex);
                    freedWhileRunning = log.freed;
                    audioReachedEnd = true;
                    break;
                }

                unit.setFxUnitParam (unitId ("fxtype"), (float) types[next++]);
                requestedAt.push_back (position);
                sawSilence = false;
                samplesAtFullLevel = 0;
            }

            for (int c = 0; c < 2; ++c)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 1.0f, blockSize);
            juce::dsp::AudioBlock<float> block (buffer);
            unit.process (juce::dsp::ProcessContextReplacing<float> (block));

            std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize, output.begin() + (long) position);
            if (buffer.getSample (0, blockSize - 1) == 0.0f)
                sawSilence = true;
            samplesAtFullLevel = buffer.getSample (0, 0) == 1.0f ? samplesAtFullLevel + blockSize : 0;
            position += blockSize;
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }

        audioDone = true;
    });

    testhelpers::runMessageLoopUntil ([&] { return audioDone.load(); }, 20000);

    stopAudio = true;
    audio.join();
    ASSERT_EQ (requestedAt.size(), (size_t) numSwitches);
    ASSERT_TRUE (audioReachedEnd) << "gave up before the last switch";

    for (int s = 0; s < numSwitches; ++s)
    {
        SCOPED_TRACE (types[s]);
        const size_t request = requestedAt[(size_t) s];

        // 50 ms fade-out, starting with the block that saw the change (the
        // unit starts on the empty type, at 0.82).
        const float level = s == 0 ? 0.82f : 1.0f;
        EXPECT_NEAR (output[request - 1], level, 1.0e-6f);
        EXPECT_NEAR (output[request], level * (1.0f - 1.0f / fadeSamples48k), 1.0e-5f);
        EXPECT_NEAR (output[request + fadeSamples48k / 2 - 1], level * 0.5f, 1.0e-4f);
        EXPECT_EQ (output[request + fadeSamples48k - 1], 0.0f);

        // Silence until the swap, which comes on a block boundary after the fade.
        size_t swap = request + fadeSamples48k;
        while (swap < output.size() && output[swap] == 0.0f)
            ++swap;
        EXPECT_GE (swap, request + fadeSamples48k + blockSize);
        EXPECT_EQ ((swap - request) % blockSize, 0u);

        // 50 ms fade-in.
        EXPECT_NEAR (output[swap], 1.0f / fadeSamples48k, 1.0e-5f);
        EXPECT_NEAR (output[swap + fadeSamples48k / 2 - 1], 0.5f, 1.0e-4f);
        EXPECT_NEAR (output[swap + fadeSamples48k - 1], 1.0f, 1.0e-6f);
    }

    // Every node was built off the audio and message threads, prepared with the
    // unit's spec and the default tempo.
    const auto messageThreadId = std::this_thread::get_id();
    ASSERT_EQ (log.built.size(), (size_t) numSwitches);
    for (const auto& [type, thread] : log.built)
    {
        EXPECT_NE (thread, audioThreadId) << type;
        EXPECT_NE (thread, messageThreadId) << type;
    }

    auto* last = unit.lastBuilt.load();
    EXPECT_EQ (last->type, 11);
    EXPECT_EQ (last->spec().sampleRate, sampleRate);
    EXPECT_EQ (last->spec().maximumBlockSize, (juce::uint32) blockSize);
    EXPECT_EQ (last->tempo(), 120.0f);

    // The first switch's node played until the second swap and was freed by
    // the third build (the two empty nodes the unit started with went first).
    ASSERT_EQ (freedWhileRunning.size(), 1u);
    EXPECT_TRUE (hasEntry (freedWhileRunning, 7));
    for (const auto& [type, thread] : freedWhileRunning)
    {
        EXPECT_NE (thread, audioThreadId) << type;
        EXPECT_NE (thread, messageThreadId) << type;
    }
}

TEST (FxTypeSwitch, ChangeWhileSwapIsPendingKeepsSilentUntilTheLatestNodeFadesIn)
{
    ProbeUnit unit (nullptr, 1.0f);
    UnitRig rig (unit, 48000.0, 64);
    unit.setFxUnitParam (unitId ("slider"), 1.0f);
    rig.switchType (5);
    rig.runFor (0.1);
    ASSERT_FLOAT_EQ (rig.out(), 1.0f);

    unit.setFxUnitParam (unitId ("fxtype"), 7.0f);
    rig.runFor (0.06);
    unit.timerCallback (QvKORVEL_FxUnitEng::NodeFactoryTimer); // builds 7

    unit.setFxUnitParam (unitId ("fxtype"), 9.0f); // arrives before 7 is swapped in
    rig.run();
    unit.timerCallback (QvKORVEL_FxUnitEng::SwapReadyTimer);
    rig.runFor (0.02);
    EXPECT_EQ (rig.out(), 0.0f); // 7 is in, but silent
    EXPECT_EQ (unit.lastBuilt.load()->type, 7);

    unit.timerCallback (QvKORVEL_FxUnitEng::NodeFactoryTimer); // builds 9
    unit.timerCallback (QvKORVEL_FxUnitEng::SwapReadyTimer);
    rig.run();
    EXPECT_NEAR (rig.out (0, 0), 1.0f / fadeSamples48k, 1.0e-6f); // a fade, not a jump
    rig.runFor (0.05);
    EXPECT_FLOAT_EQ (rig.out(), 1.0f);
    EXPECT_EQ (unit.lastBuilt.load()->type, 9);
}

TEST (FxTypeSwitch, EmptyTypeGainFollowsTheNodeThatPlays)
{
    ProbeUnit unit (nullptr, 1.0f);
    UnitRig rig (unit, 48000.0, 64);
    rig.switchType (7);
    rig.runFor (0.1);
    const float effectLevel = 2.0f * 0.615572f;
    ASSERT_NEAR (rig.out(), effectLevel, 1.0e-5f);

    // The fade-out towards the empty type starts from the effect's level...
    unit.setFxUnitParam (unitId ("fxtype"), 0.0f);
    rig.run();
    EXPECT_NEAR (rig.out (0, 0), effectLevel * (1.0f - 1.0f / fadeSamples48k), 1.0e-5f);

    // ...and the 0.82 comes in with the empty node.
    unit.timerCallback (QvKORVEL_FxUnitEng::NodeFactoryTimer);
    unit.timerCallback (QvKORVEL_FxUnitEng::SwapReadyTimer);
    rig.runFor (0.1);
    EXPECT_NEAR (rig.out(), effectLevel * 0.82f, 1.0e-5f);
}

TEST (FxTypeSwitch, SwapWaitsForABuildThatHoldsTheLock)
{
    ProbeUnit unit (nullptr, 1.0f);
    UnitRig rig (unit, 48000.0, 64);
    unit.setFxUnitParam (unitId ("slider"), 1.0f);
    rig.switchType (5);
    unit.setFxUnitParam (unitId ("fxtype"), 7.0f);
    rig.runFor (0.06);

    std::atomic<bool> building { false }, release { false };
    unit.beforeBuild = [&]
    {
        building = true;
        while (! release)
            std::this_thread::yield();
    };

    unit.timerCallback (QvKORVEL_FxUnitEng::SwapReadyTimer); // a swap is due...
    std::thread builder ([&] { unit.createFxNode (7); });     // ...while a build holds the lock
    while (! building)
        std::this_thread::yield();

    rig.run(); // must neither block nor swap
    EXPECT_EQ (rig.out(), 0.0f);

    release = true;
    builder.join();
    rig.run();
    EXPECT_GT (rig.out(), 0.0f);
    EXPECT_EQ (unit.lastBuilt.load()->type, 7);
}

TEST (FxTypeSwitch, TypeValueIsTruncatedAndTempoReachesNodes)
{
    ProbeUnit unit (nullptr, 1.0f);
    UnitRig rig (unit);
    rig.switchType (0); // no tempo pushed yet
    EXPECT_EQ (unit.lastBuilt.load()->tempo(), 120.0f);

    unit.setTempo (90.0f);
    unit.setFxUnitParam (unitId ("fxtype"), 3.9f);
    rig.run();
    unit.timerCallback (QvKORVEL_FxUnitEng::NodeFactoryTimer);
    auto* node = unit.lastBuilt.load();
    EXPECT_EQ (node->type, 3);
    EXPECT_EQ (node->tempo(), 90.0f);

    unit.timerCallback (QvKORVEL_FxUnitEng::SwapReadyTimer);
    rig.run();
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
    unit.timerCallback (QvKORVEL_FxUnitEng::NodeFactoryTimer); // built at 90
    auto* node = unit.lastBuilt.load();
    ASSERT_EQ (node->tempo(), 90.0f);

    unit.setTempo (140.0f); // the host's tempo moves while the new node waits
    rig.run();
    unit.timerCallback (QvKORVEL_FxUnitEng::SwapReadyTimer);
    rig.run();
    EXPECT_EQ (node->tempo(), 140.0f);
}

TEST (NodeFactory, OutOfRangeTypesBuildTheEmptyNode)
{
    for (int type : { -1, 0, 23, 1000 })
        EXPECT_NE (dynamic_cast<QvFxNode_None*> (makeFxNode (type).get()), nullptr) << type;

    // A unit switched to such a type sounds like the empty type.
    QvKORVEL_FxUnitEng unit (3, 0, nullptr, nullptr);
    UnitRig rig (unit);
    unit.setFxUnitParam ("master_fx_fxtype", 23.0f);
    rig.run();
    unit.timerCallback (QvKORVEL_FxUnitEng::NodeFactoryTimer);
    unit.timerCallback (QvKORVEL_FxUnitEng::SwapReadyTimer);
    rig.runFor (0.1);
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
