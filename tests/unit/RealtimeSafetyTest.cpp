#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/PluginProcessor.h"
#include "common/AllocationGuard.h"
#include "common/AudioTestHelpers.h"
#include "common/ProcessorLoads.h"

#include <limits>
#include <thread>

// The whole processor, at several rates and block sizes, never allocates while
// processing once it is prepared.
TEST (RealtimeSafety, ProcessBlockNeverAllocates)
{
    QvkorvelAudioProcessor processor;

    for (double rate : { 22050.0, 48000.0, 192000.0 })
    {
        processor.setRateAndBufferSizeDetails (rate, 4096);
        processor.prepareToPlay (rate, 4096);

        juce::MidiBuffer midi;

        for (int n : { 1, 31, 512, 4096, 5000 })
        {
            juce::AudioBuffer<float> buffer (3, n);
            testhelpers::fillNoise (buffer, 0.7f);

            allocation::Guard guard;

            for (int repeat = 0; repeat < 4; ++repeat)
                processor.processBlock (buffer, midi);

            EXPECT_EQ (guard.count(), 0u) << rate << " Hz, " << n << " samples";
            EXPECT_TRUE (testhelpers::allFinite (buffer));
        }
    }
}

// The first block after a prepare lands every control a host set in between,
// restarting each node whose knobs moved (multi-tap, reverse and comb delays
// among them, at 192 kHz): still nothing allocated.
TEST (RealtimeSafety, TheFirstBlockAfterAPrepareLandsTheControlsWithoutAllocating)
{
    constexpr double rate = 192000.0;
    constexpr int blockSize = 512;
    QvkorvelAudioProcessor processor;
    processor.setNonRealtime (true);   // every type switch completes within the blocks played
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
    processorloads::applyLoad (processor, processorloads::Load::full);

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (3, blockSize);

    for (int played = 0; played < (int) (rate * 0.3); played += blockSize)
    {
        testhelpers::fillNoise (buffer, 0.5f, played);
        processor.processBlock (buffer, midi);
    }

    processor.prepareToPlay (rate, blockSize);

    for (auto* prefix : { "low_unit1_", "low_unit3_", "mid_unit2_", "mid_unit5_", "high_unit4_", "master_fx_" })
        for (auto* control : { "knob1", "knob2", "knob3", "knob4", "button1", "slider", "onoff" })
            processorloads::setPlain (processor, juce::String (prefix) + control, 0.8f);

    for (auto [id, plain] : { std::pair { "eq_low_gain", 0.9f }, { "master_bandctrl_lim", 0.0f }, { "low_bandctrl_mute", 1.0f },
                              { "mid_bandctrl_wid", 0.9f }, { "high_bandctrl_byp", 1.0f }, { "macro1", 0.7f } })
        processorloads::setPlain (processor, id, plain);

    testhelpers::fillNoise (buffer, 0.5f, 1);
    allocation::Guard guard;
    processor.processBlock (buffer, midi);
    EXPECT_EQ (guard.count(), 0u);
    EXPECT_TRUE (testhelpers::allFinite (buffer));
}

TEST (RealtimeSafety, GuardSeesAnAllocation)
{
    allocation::Guard guard;
    juce::AudioBuffer<float> buffer (1, juce::Random::getSystemRandom().nextInt (10) + 1);
    buffer.clear();
    volatile float sample = buffer.getSample (0, 0);
    juce::ignoreUnused (sample);
    const auto afterHeapBlock = guard.count();
    juce::String text ("allocates ");
    text << juce::Random::getSystemRandom().nextInt (1000);

    EXPECT_EQ (afterHeapBlock, 1u);
    EXPECT_GE (guard.count(), 2u);
}

// Host automation arrives on the audio thread, through the listener, between
// blocks: neither the routing nor the block may allocate there, also for NaN.
TEST (RealtimeSafety, HostAutomationOnTheAudioThreadNeverAllocates)
{
    QvkorvelAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    const auto params = processor.getParameters();
    std::size_t allocations = 0;
    bool finite = true;

    std::thread audioThread ([&]
    {
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (3, 512);
        processor.processBlock (buffer, midi);   // first-block work out of the way

        allocation::Guard guard;

        for (int block = 0; block < 8; ++block)
        {
            for (int i = 0; i < params.size(); i += 7)
                params[i]->setValueNotifyingHost (block % 4 == 3 ? std::numeric_limits<float>::quiet_NaN()
                                                                 : (float) ((i + block) % 5) * 0.25f);

            testhelpers::fillNoise (buffer, 0.5f, block + 1);
            processor.processBlock (buffer, midi);
            finite = finite && testhelpers::allFinite (buffer);
        }

        allocations = guard.count();
    });

    audioThread.join();
    EXPECT_EQ (allocations, 0u);
    EXPECT_TRUE (finite);
}
