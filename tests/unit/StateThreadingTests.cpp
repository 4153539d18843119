#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/PluginProcessor.h"
#include "common/MessageLoop.h"

#include <thread>

namespace
{
    // A whole state whose continuous parameters all hold one value and whose name says which.
    std::unique_ptr<juce::XmlElement> uniformState (QvkorvelAudioProcessor& p, const juce::String& name, float value)
    {
        auto xml = p.createStateXml();
        xml->setAttribute ("presetName", name);
        for (auto& id : p.getParameterIds())
            xml->setAttribute (id, (double) value);
        return xml;
    }

    // True when the chunk is one whole state: every continuous parameter and the name agree.
    bool isOneWholeState (QvkorvelAudioProcessor& p, const juce::MemoryBlock& chunk)
    {
        auto xml = QvkorvelAudioProcessor::readHostChunk (chunk.getData(), (int) chunk.getSize());
        if (xml == nullptr)
            return false;

        const auto name = xml->getStringAttribute ("presetName");
        const double expected = name == "A" ? 0.25 : name == "B" ? 0.75 : -1.0;

        for (auto& id : p.getParameterIds())
            if (p.getValueTreeState()->getParameterRange (id).interval == 0.0f
                && xml->getDoubleAttribute (id) != expected)
                return false;

        return true;
    }
}

// The host may save and restore on its own thread while the message thread
// applies a queued preset: a snapshot never mixes two states.
TEST (StateThreading, HostThreadSnapshotsNeverMixWithMessageThreadApplies)
{
    QvkorvelAudioProcessor processor;
    juce::MemoryBlock chunkA, chunkB;
    {
        QvkorvelAudioProcessor source;
        source.applyPresetXml (uniformState (source, "A", 0.25f).get());
        source.getStateInformation (chunkA);
        source.applyPresetXml (uniformState (source, "B", 0.75f).get());
        source.getStateInformation (chunkB);
    }
    processor.setStateInformation (chunkA.getData(), (int) chunkA.getSize());

    std::atomic<bool> hostDone { false };
    std::atomic<int> mixedSnapshots { 0 };

    std::thread host ([&]
    {
        for (int i = 0; i < 100; ++i)
        {
            const auto& chunk = (i % 2 == 0) ? chunkB : chunkA;
            processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            if (! isOneWholeState (processor, saved))
                ++mixedSnapshots;
        }
        hostDone = true;
    });

    // The message thread applies whole states back to back (what timer 6 does
    // with a queued one) and keeps a queued change going through its timers.
    const auto stateA = uniformState (processor, "A", 0.25f);
    const auto stateB = uniformState (processor, "B", 0.75f);

    for (int i = 0; ! hostDone.load(); ++i)
    {
        processor.applyPresetXml (i % 2 == 0 ? stateA.get() : stateB.get());

        if (i % 20 == 0)
            processor.queuePresetChange (std::make_unique<juce::XmlElement> (i % 40 == 0 ? *stateA : *stateB));

        testhelpers::runMessageLoopFor (1);
    }

    host.join();
    testhelpers::runMessageLoopUntil ([&] { return ! processor.presetChangePending.load(); }, 3000);

    EXPECT_EQ (mixedSnapshots.load(), 0);
    juce::MemoryBlock last;
    processor.getStateInformation (last);
    EXPECT_TRUE (isOneWholeState (processor, last));
}
