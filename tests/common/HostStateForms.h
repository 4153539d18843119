#pragma once

#include <JuceHeader.h>

#include <cstring>
#include <string>

// The forms in which JUCE's hosts hand a state to the built plug-in, and the
// plug-in's own chunk ("VC2!", the text's length, the text, a zero byte).
namespace hosting
{
    inline juce::MemoryBlock pluginChunk (const std::string& text)
    {
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        out.writeInt ((int) text.size());
        out.write (text.data(), text.size());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    // The text of the plug-in's chunk wherever a format wraps it; empty when there is none.
    inline std::string pluginChunkText (const juce::MemoryBlock& data)
    {
        const auto* bytes = static_cast<const char*> (data.getData());

        for (size_t i = 0; i + 8 < data.getSize(); ++i)
        {
            if (std::memcmp (bytes + i, "VC2!", 4) == 0)
            {
                const auto length = (size_t) juce::ByteOrder::littleEndianInt (bytes + i + 4);
                if (i + 9 + length <= data.getSize())
                    return { bytes + i + 8, length };
            }
        }

        return {};
    }

    // JUCE's VST3 host keeps the module's component state as base64 inside its own XML.
    inline juce::MemoryBlock vst3ComponentState (const juce::MemoryBlock& hostData)
    {
        juce::MemoryBlock component;
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostData.getData(), (int) hostData.getSize()))
            if (auto* child = xml->getChildByName ("IComponent"))
                component.fromBase64Encoding (child->getAllSubText());
        return component;
    }

    inline juce::MemoryBlock asVst3HostState (const juce::MemoryBlock& componentState)
    {
        juce::XmlElement xml ("VST3PluginState");
        xml.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());
        juce::MemoryBlock data;
        juce::AudioProcessor::copyXmlToBinary (xml, data);
        return data;
    }

    // A VST2 chunk bank (160-byte "CcnK"/"FBCh" header, then the chunk) taking
    // its header from a bank JUCE's VST2 host wrote.
    inline juce::MemoryBlock asVst2Bank (const juce::MemoryBlock& hostBank, const juce::MemoryBlock& chunk)
    {
        constexpr size_t headerBytes = 160;
        if (hostBank.getSize() < headerBytes)
            return {};

        juce::MemoryBlock bank (hostBank.getData(), headerBytes);
        bank.append (chunk.getData(), chunk.getSize());

        auto* header = static_cast<char*> (bank.getData());
        const auto bigEndian = [] (size_t v) { return juce::ByteOrder::swapIfLittleEndian ((juce::uint32) v); };
        const auto byteSize = bigEndian (bank.getSize() - 8);
        const auto chunkSize = bigEndian (chunk.getSize());
        std::memcpy (header + 4, &byteSize, 4);
        std::memcpy (header + headerBytes - 4, &chunkSize, 4);
        return bank;
    }

    // `times` copies of `s` in a row: the runs hostile texts are made of.
    inline std::string repeated (const std::string& s, int times)
    {
        std::string result;
        result.reserve (s.size() * (size_t) times);
        for (int i = 0; i < times; ++i)
            result += s;
        return result;
    }
}
