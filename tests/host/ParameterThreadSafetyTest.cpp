#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/HostedPluginFixture.h"
#include "common/MessageLoop.h"

#include <atomic>
#include <thread>

using hosting::Format;

namespace
{
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 32;
    constexpr int runMilliseconds = 10000;

    // Indexes of the band mute and solo switches in the layout the host sees.
    constexpr int muteSoloIndexes[] = { 1, 2, 164, 165, 327, 328 };

    struct ParameterThreadSafetyTest : hosting::HostedPluginFixture
    {
        ParameterThreadSafetyTest() : HostedPluginFixture (sampleRate, blockSize) {}
    };
}

// What a validator's thread-safety check does: the message thread notifies the
// host of new values in a loop while another thread sets values and processes.
// The mute/solo switches move other switches; none of that may end in a lock
// cycle between the two threads (an abort on Linux, a hang elsewhere).
TEST_P (ParameterThreadSafetyTest, MessageThreadNotifiesWhileAnotherThreadSetsAndProcesses)
{
    juce::Array<juce::AudioProcessorParameter*> switches;

    for (auto index : muteSoloIndexes)
        switches.add (plugin->getParameters()[index]);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::Random random (2);
        juce::AudioBuffer<float> buffer (juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels()), blockSize);
        juce::MidiBuffer midi;

        while (! stop.load())
        {
            for (auto* p : switches)
                p->setValue (random.nextBool() ? 1.0f : 0.0f);

            buffer.clear();
            plugin->processBlock (buffer, midi);
            ++blocks;
        }
    });

    juce::Random random (1);
    int sweeps = 0;
    const auto end = juce::Time::getMillisecondCounterHiRes() + runMilliseconds;

    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        for (auto* p : switches)
            p->setValueNotifyingHost (random.nextBool() ? 1.0f : 0.0f);

        // Let the plug-in's own message-thread work run in between, as in a host.
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
        ++sweeps;
    }

    stop = true;
    audio.join();

    EXPECT_GT (sweeps, 100);
    EXPECT_GT (blocks.load(), 100);
}

INSTANTIATE_TEST_SUITE_P (BothFormats, ParameterThreadSafetyTest, ::testing::Values (Format::vst3, Format::vst2),
                          [] (const auto& info) { return hosting::formatName (info.param).toStdString(); });
