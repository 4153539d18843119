#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/HostStateForms.h"
#include "common/HostedPluginFixture.h"
#include "common/MessageLoop.h"

#include <string>

using hosting::Format;

// State text from a damaged or hostile project, handed to each built format
// the way its host hands over a project's state. The host's process is the
// plug-in's: a crash here is the host's crash.
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    // Generous: a refusal reads the text once. Counted beyond what the host
    // itself spends handing over a state of that size (its own copies and
    // encodings, a good part of the time on a loaded 32-bit machine).
    constexpr double refusalBoundMs = 300.0;

    std::unique_ptr<juce::AudioPluginInstance> loadPrepared (Format format) { return hosting::loadPrepared (format, sampleRate, blockSize); }
    void runOneBlock (juce::AudioPluginInstance& plugin)                     { hosting::runSilentBlock (plugin, blockSize); }

    juce::MemoryBlock hostState (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        return state;
    }

    std::string chunkTextOf (Format format, juce::AudioPluginInstance& plugin)
    {
        const auto state = hostState (plugin);
        return hosting::pluginChunkText (format == Format::vst3 ? hosting::vst3ComponentState (state) : state);
    }

    // Moves a few parameters through the host's side and waits for the preset
    // name's modified mark, which the plug-in adds 300 ms after a change: from
    // then on only a restore can change the state.
    void changeSomeParameters (Format format, juce::AudioPluginInstance& plugin)
    {
        auto params = plugin.getParameters();
        for (int i : { 4, 10, 11, 200, 529, 612 })
            params[i]->setValueNotifyingHost (0.125f + 0.0625f * (float) (i % 7));

        runOneBlock (plugin);   // a hosted VST3 hands parameter changes over with the next block
        EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return chunkTextOf (format, plugin).find ("presetName=\"Preset*\"")
                                                                        != std::string::npos; }, 5000));
    }

    // The plug-in's chunk holding `text`, as the format's host hands it over.
    juce::MemoryBlock hostStateHolding (Format format, juce::AudioPluginInstance& plugin, const std::string& text)
    {
        const auto chunk = hosting::pluginChunk (text);
        return format == Format::vst3 ? hosting::asVst3HostState (chunk) : hosting::asVst2Bank (hostState (plugin), chunk);
    }

    double restoreTakingMs (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        plugin.setStateInformation (state.getData(), (int) state.getSize());
        return juce::Time::getMillisecondCounterHiRes() - start;
    }

}

// JUCE's conversion of an element's attributes to a value set decodes each one
// named "base64:..." and allocates the byte count its text claims: -1 threw
// std::bad_alloc out of the host's call, 2^31-1 took 2 GB.
TEST (HostileState, Base64AttributesAreIgnoredAndTheStateApplies)
{
    for (auto format : { Format::vst3, Format::vst2 })
    {
        SCOPED_TRACE (hosting::formatName (format));
        auto source = loadPrepared (format);
        ASSERT_NE (source, nullptr);
        changeSomeParameters (format, *source);
        const auto saved = chunkTextOf (format, *source);
        ASSERT_GT (saved.size(), 10000u);

        // Placed first, so that the prefixed parameter name comes before the real one.
        for (const std::string attribute : { "base64:=\"-1.\"", "base64:junk=\"2147483647.\"",
                                             "base64:low_unit1_knob1=\"8.AAAAAAAAAAA=\"" })
        {
            auto text = saved;
            text.insert (text.find ("<QVKORVEL") + 9, " " + attribute);

            auto plugin = loadPrepared (format);
            ASSERT_NE (plugin, nullptr);
            const auto state = hostStateHolding (format, *plugin, text);
            plugin->setStateInformation (state.getData(), (int) state.getSize());
            runOneBlock (*plugin);
            EXPECT_EQ (chunkTextOf (format, *plugin), saved) << attribute;
        }

        // The 33-byte chunk: the state element with nothing but the attribute.
        auto plugin = loadPrepared (format);
        ASSERT_NE (plugin, nullptr);
        const auto state = hostStateHolding (format, *plugin, "<QVKORVEL base64:=\"-1.\"/>");
        plugin->setStateInformation (state.getData(), (int) state.getSize());
        runOneBlock (*plugin);

        EXPECT_EQ (plugin->getParameters()[10]->getValue(), 0.0f);   // a missing value reads as 0
        EXPECT_EQ (chunkTextOf (format, *plugin).find ("base64"), std::string::npos);
    }
}

// JUCE's parser carries on after malformed markup in its own way (past an
// unfinished escape it skips the closing quote), so text the checker took for
// one quoted value became thousands of nested elements (a stack overflow), or
// one value built an entity at a time (quadratic time).
TEST (HostileState, MarkupTheParserReadsOtherwiseIsRefusedQuicklyAndChangesNothing)
{
    const auto levels = hosting::repeated ("<A>", 2700);
    const struct { const char* name; std::string text; } inputs[] = {
        { "nested behind skipped quotes",
          "<QVKORVEL presetName=\"Nested\">" + hosting::repeated ("<B a=\"&#x\" b=\"" + levels + "\">", 20) + "</QVKORVEL>" },
        { "one value of 200,000 entities",
          "<QVKORVEL presetName=\"&#x\" " + hosting::repeated ("&lt; ", 200000) + "x=\"\" low_bandctrl_in=\"1\"/>" },
    };

    for (auto format : { Format::vst3, Format::vst2 })
    {
        for (const auto& input : inputs)
        {
            SCOPED_TRACE (hosting::formatName (format) + ", " + input.name);
            auto plugin = loadPrepared (format);
            ASSERT_NE (plugin, nullptr);
            changeSomeParameters (format, *plugin);
            const auto before = chunkTextOf (format, *plugin);

            const auto handOverMs = restoreTakingMs (*plugin, hostStateHolding (format, *plugin, std::string (input.text.size(), ' ')));
            EXPECT_LT (restoreTakingMs (*plugin, hostStateHolding (format, *plugin, input.text)) - handOverMs, refusalBoundMs);
            runOneBlock (*plugin);
            EXPECT_EQ (chunkTextOf (format, *plugin), before);
        }
    }
}

// JUCE's writer escapes what it writes: a preset name of 1,366 quotes passed
// the reader's limit on one text, but the state saved after restoring it
// wrote the name as 8,196 bytes, and a fresh instance refused that state (its
// values stayed at the defaults). The name is kept as far as it can be written.
TEST (HostileState, ANameThatComesOutLongerIsKeptAsFarAsItCanBeWrittenBack)
{
    const auto text = "<QVKORVEL presetName='" + std::string (1366, '"') + "' low_unit1_knob1='0.3'/>";

    for (auto format : { Format::vst3, Format::vst2 })
    {
        SCOPED_TRACE (hosting::formatName (format));
        auto first = loadPrepared (format);
        ASSERT_NE (first, nullptr);
        auto state = hostStateHolding (format, *first, text);
        first->setStateInformation (state.getData(), (int) state.getSize());
        runOneBlock (*first);

        const auto written = chunkTextOf (format, *first);
        EXPECT_NE (written.find (" presetName=\"" + hosting::repeated ("&quot;", 1365) + "\" "), std::string::npos);
        EXPECT_NE (written.find (" low_unit1_knob1=\"0.3"), std::string::npos);

        auto second = loadPrepared (format);
        ASSERT_NE (second, nullptr);
        state = hostStateHolding (format, *second, written);
        second->setStateInformation (state.getData(), (int) state.getSize());
        runOneBlock (*second);
        EXPECT_EQ (chunkTextOf (format, *second), written);
    }
}
