#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/HostedPlugin.h"

#include <string>

using hosting::Format;

// A VST3 component state from a damaged project, handed to the built VST3 the
// way JUCE's host hands on a project's state. JUCE's wrapper would read the
// offsets and lengths these declare; the module refuses them, keeps its state
// and goes on playing.
namespace
{
    constexpr int masterOut = 494;

    juce::MemoryBlock bytes (const std::string& s) { return { s.data(), s.size() }; }

    std::string bigEndian32 (juce::uint32 v)
    {
        return { (char) (v >> 24), (char) (v >> 16), (char) (v >> 8), (char) v };
    }

    std::string littleEndian64 (juce::uint64 v)
    {
        std::string s;
        for (int i = 0; i < 8; ++i)
            s += (char) (v >> (8 * i));
        return s;
    }

    // The host's whole state with the component's part replaced.
    juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& component)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

        if (xml == nullptr)
            return {};

        if (auto* part = xml->getChildByName ("IComponent"))
        {
            part->deleteAllTextElements();
            part->addTextElement (component.toBase64Encoding());
        }

        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary (*xml, result);
        return result;
    }

    juce::MemoryBlock componentStateOf (const juce::MemoryBlock& hostState)
    {
        juce::MemoryBlock component;

        if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
            if (auto* part = xml->getChildByName ("IComponent"))
                component.fromBase64Encoding (part->getAllSubText());

        return component;
    }
}

TEST (Vst3StateFraming, DamagedFramingIsRefusedAndTheStateKept)
{
    juce::String error;
    auto plugin = hosting::load (Format::vst3, 48000.0, 256, error);
    ASSERT_NE (plugin, nullptr) << error;
    plugin->prepareToPlay (48000.0, 256);

    auto* output = plugin->getParameters()[masterOut];
    output->setValueNotifyingHost (0.25f);

    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    const auto component = componentStateOf (saved);
    ASSERT_GT (component.getSize(), 200u);
    ASSERT_EQ (std::memcmp (component.getData(), "VstW", 4), 0);

    // The same state with the wrapper's private-data tree (its bypass flag)
    // claiming no properties and 2^31 - 1 children, which the tree reader
    // would allocate room for.
    auto hugeChildren = component;
    {
        auto* data = static_cast<unsigned char*> (hugeChildren.getData());
        const auto size = hugeChildren.getSize();
        const auto privateBytes = (size_t) juce::ByteOrder::littleEndianInt64 (data + size - 15 - 8);
        ASSERT_GT (privateBytes, 22u);
        const unsigned char counts[] = { 0, 4, 0xff, 0xff, 0xff, 0x7f };
        std::memcpy (data + size - 15 - 8 - privateBytes + 16, counts, sizeof (counts));
    }

    const struct { const char* name; juce::MemoryBlock state; } cases[] = {
        { "VstW declaring a header of 2 GB", bytes ("VstW" + bigEndian32 (0x7ffffff0) + std::string (8, '\0')) },
        { "trailer declaring 0x7FFFFFFFFFFF bytes", bytes (littleEndian64 (0x7fffffffffffULL) + "JUCEPrivateData") },
        { "bank with a negative chunk size", bytes ("CcnK" + std::string (152, '\0') + bigEndian32 (0xfffffff0u) + "<x/>") },
        { "preset file whose list lies outside", bytes ("VST3" + std::string (36, '\0') + "\x00\xff\xff\x7f" + std::string (8, '\0')) },
        { "private data tree out of shape", hugeChildren },
    };

    for (const auto& c : cases)
    {
        output->setValueNotifyingHost (0.75f);
        const auto hostState = withComponentState (saved, c.state);
        ASSERT_GT (hostState.getSize(), 0u) << c.name;
        plugin->setStateInformation (hostState.getData(), (int) hostState.getSize());
        EXPECT_FLOAT_EQ (output->getValue(), 0.75f) << c.name;

        juce::AudioBuffer<float> buffer (juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels()), 256);
        buffer.clear();
        juce::MidiBuffer midi;
        plugin->processBlock (buffer, midi);
    }

    // The real state still restores.
    plugin->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_NEAR (output->getValue(), 0.25f, 1.0e-4f);
}
