#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/HostedPluginFixture.h"

using hosting::Format;

// A session saved by one built format restores into the other: the VST3 module
// stores the VST2 library's chunk layout, so a host can swap one for the other.
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;

    std::unique_ptr<juce::AudioPluginInstance> loadPrepared (Format format) { return hosting::loadPrepared (format, sampleRate, blockSize); }
    void runOneBlock (juce::AudioPluginInstance& plugin)                     { hosting::runSilentBlock (plugin, blockSize); }

    // Moves a spread of parameters away from their defaults through the host's side.
    void changeSomeParameters (juce::AudioPluginInstance& plugin)
    {
        auto params = plugin.getParameters();
        for (int i : { 4, 10, 11, 40, 200, 497, 529, 537, 600, 612 })
            params[i]->setValueNotifyingHost (0.125f + 0.0625f * (float) (i % 7));

        runOneBlock (plugin);   // a hosted VST3 hands parameter changes over with the next block
    }

    juce::MemoryBlock hostState (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        return state;
    }

    // JUCE's VST3 host keeps the module's component state as base64 inside its own XML.
    juce::MemoryBlock vst3ComponentState (const juce::MemoryBlock& hostData)
    {
        juce::MemoryBlock component;
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostData.getData(), (int) hostData.getSize()))
            if (auto* child = xml->getChildByName ("IComponent"))
                component.fromBase64Encoding (child->getAllSubText());
        return component;
    }

    juce::MemoryBlock asVst3HostState (const juce::MemoryBlock& componentState)
    {
        juce::XmlElement xml ("VST3PluginState");
        xml.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());
        juce::MemoryBlock data;
        juce::AudioProcessor::copyXmlToBinary (xml, data);
        return data;
    }

    // The VST2 bank that follows the "VstW" header of the VST3 component state.
    juce::MemoryBlock vst2BankOf (const juce::MemoryBlock& componentState)
    {
        const auto* bytes = static_cast<const char*> (componentState.getData());
        if (componentState.getSize() < 8 || juce::String (bytes, 4) != "VstW")
            return {};

        const auto headerBytes = (size_t) juce::ByteOrder::bigEndianInt (bytes + 4) + 8;
        return { bytes + headerBytes, componentState.getSize() - headerBytes };
    }

    // JUCE's VST2 host reads only version-1 banks; the module writes version 2,
    // whose header has the same layout (it adds the current program number).
    juce::MemoryBlock asVersion1Bank (juce::MemoryBlock bank)
    {
        if (bank.getSize() >= 16)
            std::memcpy (static_cast<char*> (bank.getData()) + 12, "\0\0\0\1", 4);
        return bank;
    }

    // The plug-in's own chunk ("VC2!", length, XML, zero byte) wherever a format wraps it.
    juce::MemoryBlock pluginChunkIn (const juce::MemoryBlock& data)
    {
        const auto* bytes = static_cast<const char*> (data.getData());

        for (size_t i = 0; i + 8 < data.getSize(); ++i)
        {
            if (std::memcmp (bytes + i, "VC2!", 4) == 0)
            {
                const auto length = (size_t) juce::ByteOrder::littleEndianInt (bytes + i + 4);
                if (i + 9 + length <= data.getSize())
                    return { bytes + i, 9 + length };
            }
        }

        return {};
    }

    juce::MemoryBlock pluginChunkOf (Format format, juce::AudioPluginInstance& plugin)
    {
        const auto state = hostState (plugin);
        return pluginChunkIn (format == Format::vst3 ? vst3ComponentState (state) : state);
    }
}

TEST (HostedStateRoundTrip, EachFormatRestoresItsOwnStateToTheSameChunk)
{
    for (auto format : { Format::vst3, Format::vst2 })
    {
        auto source = loadPrepared (format);
        ASSERT_NE (source, nullptr);
        changeSomeParameters (*source);
        const auto saved = hostState (*source);
        const auto chunk = pluginChunkOf (format, *source);
        ASSERT_GT (chunk.getSize(), 10000u) << hosting::formatName (format);

        auto restored = loadPrepared (format);
        ASSERT_NE (restored, nullptr);
        restored->setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (pluginChunkOf (format, *restored), chunk) << hosting::formatName (format);
        EXPECT_EQ (restored->getParameters()[10]->getValue(), source->getParameters()[10]->getValue());
    }
}

TEST (HostedStateRoundTrip, Vst3ModuleStoresTheVst2Layout)
{
    auto plugin = loadPrepared (Format::vst3);
    ASSERT_NE (plugin, nullptr);

    const auto bank = vst2BankOf (vst3ComponentState (hostState (*plugin)));
    ASSERT_GE (bank.getSize(), 160u);
    const auto* bytes = static_cast<const char*> (bank.getData());
    EXPECT_EQ (juce::String (bytes, 4), "CcnK");
    EXPECT_EQ (juce::String (bytes + 8, 4), "FBCh");
    EXPECT_EQ (juce::String (bytes + 16, 4), "Qv37");
    EXPECT_EQ (juce::String (bytes + 160, 4), "VC2!");
}

TEST (HostedStateRoundTrip, Vst3SessionRestoresIntoVst2AndBack)
{
    auto vst3 = loadPrepared (Format::vst3);
    auto vst2 = loadPrepared (Format::vst2);
    ASSERT_NE (vst3, nullptr);
    ASSERT_NE (vst2, nullptr);

    changeSomeParameters (*vst3);
    const auto vst3Chunk = pluginChunkOf (Format::vst3, *vst3);
    ASSERT_FALSE (vst3Chunk.isEmpty());

    // VST3 -> VST2: the host hands the library the bank stored in the module's state.
    const auto bank = asVersion1Bank (vst2BankOf (vst3ComponentState (hostState (*vst3))));
    vst2->setStateInformation (bank.getData(), (int) bank.getSize());
    const auto vst2Chunk = pluginChunkOf (Format::vst2, *vst2);
    EXPECT_EQ (vst2Chunk, vst3Chunk);

    // VST2 -> VST3: the module accepts the library's bank as its component state.
    auto freshVst3 = loadPrepared (Format::vst3);
    ASSERT_NE (freshVst3, nullptr);
    const auto vst2Bank = hostState (*vst2);
    const auto asVst3 = asVst3HostState (vst2Bank);
    freshVst3->setStateInformation (asVst3.getData(), (int) asVst3.getSize());
    EXPECT_EQ (pluginChunkOf (Format::vst3, *freshVst3), vst3Chunk);

    for (int i : { 4, 10, 529 })   // continuous ones: the host keeps unsnapped switch values
        EXPECT_EQ (freshVst3->getParameters()[i]->getValue(), vst3->getParameters()[i]->getValue()) << i;
}

TEST (HostedStateRoundTrip, BadStateDataChangesNothingInEitherFormat)
{
    for (auto format : { Format::vst3, Format::vst2 })
    {
        auto plugin = loadPrepared (format);
        ASSERT_NE (plugin, nullptr);
        changeSomeParameters (*plugin);
        const auto before = pluginChunkOf (format, *plugin);

        auto saved = hostState (*plugin);
        juce::MemoryBlock truncated (saved.getData(), saved.getSize() / 2);
        juce::MemoryBlock garbage ("definitely not a plug-in state", 30);

        for (auto* data : { &truncated, &garbage })
        {
            plugin->setStateInformation (data->getData(), (int) data->getSize());
            EXPECT_EQ (pluginChunkOf (format, *plugin), before) << hosting::formatName (format);
        }
    }
}

TEST (HostedStateRoundTrip, EveryParameterAtAnOddValueSurvivesBothFormats)
{
    auto vst2 = loadPrepared (Format::vst2);
    auto vst3 = loadPrepared (Format::vst3);
    ASSERT_NE (vst2, nullptr);
    ASSERT_NE (vst3, nullptr);

    // Values that no short decimal holds exactly; mutes and solos set others, so they stay.
    juce::Random random (11);
    auto params = vst2->getParameters();

    for (int i = 0; i < 613; ++i)
        if (i != 1 && i != 2 && i != 164 && i != 165 && i != 327 && i != 328)
            params[i]->setValueNotifyingHost (random.nextFloat());

    runOneBlock (*vst2);
    const auto vst2Chunk = pluginChunkOf (Format::vst2, *vst2);
    ASSERT_FALSE (vst2Chunk.isEmpty());

    const auto asVst3 = asVst3HostState (hostState (*vst2));
    vst3->setStateInformation (asVst3.getData(), (int) asVst3.getSize());
    runOneBlock (*vst3);
    EXPECT_EQ (pluginChunkOf (Format::vst3, *vst3), vst2Chunk);

    auto vst2Again = loadPrepared (Format::vst2);
    ASSERT_NE (vst2Again, nullptr);
    const auto bank = asVersion1Bank (vst2BankOf (vst3ComponentState (hostState (*vst3))));
    vst2Again->setStateInformation (bank.getData(), (int) bank.getSize());
    runOneBlock (*vst2Again);
    EXPECT_EQ (pluginChunkOf (Format::vst2, *vst2Again), vst2Chunk);
}
