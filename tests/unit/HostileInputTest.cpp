#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/HostStateForms.h"
#include "common/SettingsFolderFixture.h"
#include "core/FxUnitPresetFile.h"
#include "core/PluginProcessor.h"
#include "core/PresetArchive.h"
#include "core/SafeXmlParser.h"
#include "text/Utf8Check.h"

#include <cmath>
#include <limits>
#include <string>

// Text from outside the plug-in reaches the one XML parser through five doors:
// the host's chunk, pasted text, a preset archive's entry, an FX-unit preset
// file and the settings file. Each hostile shape is refused at every door, and
// leaves the current state (or the settings file on disk) as it was. Run under
// AddressSanitizer (scripts/run-sanitizer-tests.sh), the overread cases fail
// without the checks.
namespace
{
    enum class Door { chunk, paste, archive, fxUnitPreset, settings };
    const Door doors[] = { Door::chunk, Door::paste, Door::archive, Door::fxUnitPreset, Door::settings };

    const char* doorName (Door d)
    {
        switch (d)
        {
            case Door::chunk:        return "host chunk";
            case Door::paste:        return "pasted text";
            case Door::archive:      return "archive entry";
            case Door::fxUnitPreset: return "FX-unit preset";
            case Door::settings:     return "settings file";
        }
        return "";
    }

    juce::MemoryBlock chunkOf (QvkorvelAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    // The clipboard hands over whatever bytes it holds, up to a zero.
    juce::String clipboardText (const std::string& bytes) { return juce::String (juce::CharPointer_UTF8 (bytes.c_str())); }

    struct HostileInputTest : testhelpers::SettingsFolderFixture
    {
        // Hands the bytes in through one door; true when they were taken in.
        // How long the door took to take them in or refuse them is kept.
        bool deliver (Door door, const std::string& bytes)
        {
            QvkorvelAudioProcessor processor;
            processor.setPresetName ("Before");
            const auto before = chunkOf (processor);
            bool accepted = false;
            double start = 0;

            const auto startClock = [&] { start = juce::Time::getMillisecondCounterHiRes(); };
            const auto stopClock = [&] { deliveryMs = juce::Time::getMillisecondCounterHiRes() - start; };

            switch (door)
            {
                case Door::chunk:
                {
                    const auto chunk = hosting::pluginChunk (bytes);
                    startClock();
                    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
                    stopClock();
                    accepted = chunkOf (processor) != before;
                    break;
                }

                case Door::paste:
                {
                    const auto text = clipboardText (bytes);
                    startClock();
                    accepted = processor.loadPresetFromXmlText (text);
                    stopClock();
                    break;
                }

                case Door::archive:
                {
                    const auto loose = folder.getChildFile ("Song.qvpreset");
                    const auto archive = folder.getChildFile ("Song.zip");
                    loose.replaceWithData (bytes.data(), bytes.size());
                    EXPECT_TRUE (PresetArchive::packLooseFile (loose, archive));
                    startClock();
                    accepted = PresetArchive::readFirstEntry (archive) != nullptr;
                    stopClock();
                    break;
                }

                case Door::fxUnitPreset:
                {
                    const auto file = folder.getChildFile ("Unit.qvkorv");
                    file.replaceWithData (bytes.data(), bytes.size());
                    startClock();
                    accepted = FxUnitPresetFile::read (file).has_value();
                    stopClock();
                    break;
                }

                case Door::settings:
                {
                    settingsFile().getParentDirectory().createDirectory();
                    settingsFile().replaceWithData (bytes.data(), bytes.size());

                    PluginSettingState settings;
                    startClock();
                    settings.loadSettings();
                    stopClock();
                    accepted = settings.windowScaleFactor == 2.0f;

                    // A refused file is left exactly as it was, also by a later save.
                    settings.windowScaleFactor = 3.0f;
                    settings.saveSettings();
                    juce::MemoryBlock onDisk;
                    settingsFile().loadFileAsData (onDisk);

                    if (! accepted)
                        EXPECT_EQ (onDisk, juce::MemoryBlock (bytes.data(), bytes.size())) << "settings file was rewritten";
                    break;
                }
            }

            if (! accepted && door != Door::settings)
                EXPECT_EQ (chunkOf (processor), before) << doorName (door) << ": a refused text changed the state";

            return accepted;
        }

        double deliveryMs = 0;
    };

    constexpr double refusalBoundMs = 300.0;   // generous: a refusal reads the text once

    // The shape each door expects, with `inner` inside the document element.
    std::string document (Door door, const std::string& inner = {}, const std::string& value = "Pasted")
    {
        if (door == Door::settings)
            return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"window_scalefactor\" val=\"2\"/>\n"
                   "  <VALUE name=\"presetLocation\" val=\"" + value + "\"/>" + inner + "\n</PROPERTIES>\n";

        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QVKORVEL presetName=\"" + value + "\" low_bandctrl_in=\"3\">"
               + inner + "</QVKORVEL>\n";
    }
}

TEST_F (HostileInputTest, RealDocumentsPassEveryDoor)
{
    for (auto door : doors)
        EXPECT_TRUE (deliver (door, document (door))) << doorName (door);
}

TEST_F (HostileInputTest, HostileTextIsRefusedAtEveryDoor)
{
    const std::string longName (SafeXmlParser::maxTextBytes + 1, 'n');

    const struct { const char* name; std::string (*make) (Door, const std::string&); } cases[] = {
        // JUCE 7.0.5's parser never returns from this one.
        { "instruction inside the element", [] (Door d, const std::string&) { return document (d, "<?a?>b"); } },
        { "instruction after the element", [] (Door d, const std::string&) { return document (d) + "<?a?>"; } },
        // Found by fuzzing the settings file: JUCE's parser hung after it.
        { "instruction inside a quoted value", [] (Door d, const std::string&) { return document (d, {}, "a<?b?>c"); } },
        { "ends inside a UTF-8 sequence", [] (Door d, const std::string&) { return document (d) + "\xe2\x82"; } },
        { "invalid lead byte", [] (Door d, const std::string&) { return document (d, {}, "a\xff" "b"); } },
        { "overlong encoding", [] (Door d, const std::string&) { return document (d, {}, "\xc0\xbc"); } },
        { "encoded surrogate", [] (Door d, const std::string&) { return document (d, {}, "\xed\xa0\x80"); } },
        { "recursive entity", [] (Door d, const std::string&)
          {
              auto text = document (d, {}, "&a;");
              return text.insert (text.find ('\n') + 1, "<!DOCTYPE x [<!ENTITY a \"x&a;\">]>\n");
          } },
        { "name over the text cap", [] (Door d, const std::string& name) { return document (d, {}, name); } },
        { "document over the size cap", [] (Door d, const std::string&)
          {
              std::string padding;
              while (padding.size() <= SafeXmlParser::maxDocumentBytes)
                  padding += "<!-- a comment of reasonable length, repeated until the whole is too large -->";
              return document (d, padding);
          } },
    };

    for (const auto& c : cases)
        for (auto door : doors)
            EXPECT_FALSE (deliver (door, c.make (door, longName))) << c.name << " through the " << doorName (door);
}

// JUCE's parser reads some malformed markup otherwise than a scan that takes
// quotes and tags as written: past an unfinished escape it skips the character
// after it, even a closing quote; at a stray quote it ends the element there
// and reads the rest as its parent's content. Text once taken for one quoted
// value became 2,700 nested elements per tag (a stack overflow), or one value
// built an entity at a time (quadratic time).
TEST_F (HostileInputTest, MarkupTheParserReadsOtherwiseIsRefusedQuicklyAtEveryDoor)
{
    const auto levels = hosting::repeated ("<A>", 2700);
    const struct { const char* name; std::string inner, value; } cases[] = {
        { "nested behind an unfinished escape", hosting::repeated ("<B a=\"&#x\" b=\"" + levels + "\">", 20), "Nested" },
        { "nested behind a stray quote", hosting::repeated ("<B \"" + levels + "\">", 20), "Nested" },
        { "one value of 200,000 entities", {}, "&#x\" " + hosting::repeated ("&lt; ", 200000) + "x=\"" },
    };

    for (const auto& c : cases)
    {
        for (auto door : doors)
        {
            EXPECT_FALSE (deliver (door, document (door, c.inner, c.value))) << c.name << " through the " << doorName (door);
            EXPECT_LT (deliveryMs, refusalBoundMs) << c.name << " through the " << doorName (door);
        }
    }
}

// Every '&' starts a whole entity that the parser reads as written, and a
// numeric one names a character: the parser puts any code into its text as it
// comes (past U+10FFFF, bytes that are not UTF-8).
TEST_F (HostileInputTest, MalformedEntitiesAndCodesOfNoCharacterAreRefusedAtEveryDoor)
{
    const char* const values[] = {
        "AB&#x40000000;CD", "&#0;", "&#x0;", "&#xD800;", "&#57343;", "&#x110000;", "&#1114112;",
        "&#x;", "&#;", "&#x000000041;", "&#0000000000065;", "&#1\"", "&#x4G;", "&unknown;", "a & b", "&amp",
    };

    for (auto* value : values)
        for (auto door : doors)
            EXPECT_FALSE (deliver (door, document (door, {}, value))) << value << " through the " << doorName (door);
}

TEST_F (HostileInputTest, WellFormedEntitiesPassEveryDoor)
{
    const std::string value = "a&amp;b &lt;c&gt; &quot;d&apos; &#233;&#xe9;&#xE9; &#x10FFFF;&#1;&#0000000065;&#x00000041;";

    for (auto door : doors)
        EXPECT_TRUE (deliver (door, document (door, {}, value))) << doorName (door);

    const auto xml = SafeXmlParser::parse (juce::String::fromUTF8 (document (Door::paste, {}, value).c_str()));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("presetName"),
               juce::String::fromUTF8 ("a&b <c> \"d' \xc3\xa9\xc3\xa9\xc3\xa9 \xf4\x8f\xbf\xbf\x01" "AA"));
}

// JUCE's parser joins the text on either side of a comment into one text
// node: pieces that each passed the limit on one text built a node of up to
// the whole document. The run is counted as the parser builds it.
TEST_F (HostileInputTest, TextRunsJoinedAcrossCommentsAreCountedWhole)
{
    const auto x = [] (std::size_t n) { return std::string (n, 'x'); };
    const auto limit = SafeXmlParser::maxTextBytes;

    const struct { std::string inner; std::size_t built; } cases[] = {
        { x (limit / 2) + "<!---->" + x (limit / 2), limit },
        { x (limit / 2) + "<!---->" + x (limit / 2 + 1), 0 },
        { "<!-- a -->" + x (limit) + "<!-- b -->", limit },
        { "<!-- a -->" + x (limit) + "<!-- b -->x", 0 },
        { hosting::repeated (x (limit / 2) + "<!---->", 200), 0 },
        { x (limit) + "<!----><b/>" + x (limit), limit },   // a tag ends the run
        { x (limit) + "<![CDATA[y]]>" + x (limit), limit },
    };

    for (const auto& c : cases)
    {
        const auto text = "<a>" + c.inner + "</a>";
        const auto xml = SafeXmlParser::parseUtf8 (text.data(), text.size());
        ASSERT_EQ (xml != nullptr, c.built > 0) << c.inner.size();

        if (xml != nullptr)
            EXPECT_EQ ((std::size_t) xml->getFirstChildElement()->getText().getNumBytesAsUTF8(), c.built);
        else
            EXPECT_EQ (SafeXmlParser::check (text.data(), text.size()), SafeXmlParser::Refusal::textTooLong);
    }

    // Every door: the document element's text (the settings file adds a line break to it).
    for (auto door : doors)
    {
        EXPECT_TRUE (deliver (door, document (door, x (limit / 2) + "<!---->" + x (limit / 2 - 1)))) << doorName (door);
        EXPECT_FALSE (deliver (door, document (door, x (limit / 2) + "<!---->" + x (limit / 2 + 1)))) << doorName (door);
    }
}

// JUCE's settings loader stores each entry after a search through those
// before it: a settings file of 10,000 entries took a third of a second to
// open (Release, idle machine). No document of the plug-in holds more than a
// few elements.
TEST_F (HostileInputTest, DocumentsOfVeryManyElementsAreRefusedQuicklyAtEveryDoor)
{
    std::string entries;
    for (int i = 0; i < SafeXmlParser::maxAttributes - 10; ++i)
        entries += "<VALUE name=\"k" + std::to_string (i) + "\"/>";

    for (auto door : doors)
    {
        EXPECT_FALSE (deliver (door, document (door, entries))) << doorName (door);
        EXPECT_LT (deliveryMs, refusalBoundMs) << doorName (door);
    }

    const auto withElements = [] (int count)
    {
        return "<QVKORVEL>" + hosting::repeated ("<e/>", count - 1) + "</QVKORVEL>";
    };

    EXPECT_NE (SafeXmlParser::parse (withElements (SafeXmlParser::maxElements)), nullptr);
    EXPECT_EQ (SafeXmlParser::parse (withElements (SafeXmlParser::maxElements + 1)), nullptr);
}

// JUCE's settings saver parses every stored value once more as XML (to keep
// XML as elements), without limits and with a DOCTYPE's entities expanded:
// this self-referring entity recursed until the stack ran out at the next
// save. A file holding a value that reads as markup the checker refuses is
// itself refused, neither read nor written; markup the checker takes is kept.
TEST_F (HostileInputTest, SettingsValuesThatReadAsRefusedMarkupAreRefused)
{
    const std::string hostile[] = {
        "&lt;!DOCTYPE x [&lt;!ENTITY a &quot;x&amp;a;&quot;&gt;]&gt;&lt;x&gt;&amp;a;&lt;/x&gt;",
        " &#10;&lt;a&gt;" + hosting::repeated ("&lt;b&gt;", SafeXmlParser::maxNestingDepth) + "&lt;/a&gt;",
    };

    for (const auto& value : hostile)
        EXPECT_FALSE (deliver (Door::settings, document (Door::settings, {}, value))) << value.substr (0, 40);

    EXPECT_TRUE (deliver (Door::settings, document (Door::settings, {}, " &lt;a b=&quot;1&quot;/&gt;")));
}

// Found by fuzzing: the pre-scan skipped an invalid lead byte's "continuation"
// bytes, past the terminating zero (an AddressSanitizer heap overread).
TEST_F (HostileInputTest, InstructionWithAnInvalidLeadByteIsRefusedWithoutOverread)
{
    const std::string five ("<?\xf8" "ab", 5);
    const auto chunk = hosting::pluginChunk (five);
    EXPECT_EQ (chunk.getSize(), 14u);

    for (auto door : { Door::chunk, Door::paste })
        EXPECT_FALSE (deliver (door, five)) << doorName (door);
}

TEST (SafeXmlParser, Utf8ValidationTable)
{
    const struct { const char* bytes; size_t size; bool valid; } cases[] = {
        { "plain ascii", 11, true },
        { "\xc3\xa9", 2, true },                 // e acute
        { "\xe2\x82\xac", 3, true },             // euro sign
        { "\xf0\x9f\x8e\xb5", 4, true },         // musical note, outside the BMP
        { "\xf4\x8f\xbf\xbf", 4, true },         // U+10FFFF
        { "\xe2\x82", 2, false },                // cut short
        { "\xc3", 1, false },
        { "\x80", 1, false },                    // lone continuation byte
        { "\xc1\xbf", 2, false },                // overlong
        { "\xe0\x9f\xbf", 3, false },            // overlong
        { "\xed\xa0\x80", 3, false },            // surrogate
        { "\xf4\x90\x80\x80", 4, false },        // past U+10FFFF
        { "\xf8\x88\x80\x80\x80", 5, false },
        { "a\0b", 3, false },                    // zero byte inside
    };

    for (const auto& c : cases)
        EXPECT_EQ (isValidUtf8 (c.bytes, c.size), c.valid) << c.bytes;
}

TEST_F (HostileInputTest, CompressedOrBinarySettingsFileGivesDefaultsAndStaysUntouched)
{
    // JUCE's own binary forms, which its loader would inflate without bound.
    for (auto format : { juce::PropertiesFile::storeAsCompressedBinary, juce::PropertiesFile::storeAsBinary })
    {
        auto options = PluginSettingState::settingsFileOptions();
        options.storageFormat = format;
        {
            juce::PropertiesFile file (options);
            file.setValue ("window_scalefactor", 2.0);
            file.setValue ("presetLocation", juce::String::repeatedString ("x", 4096));
            ASSERT_TRUE (file.save());
        }

        juce::MemoryBlock written;
        ASSERT_TRUE (settingsFile().loadFileAsData (written));

        {
            PluginSettingState settings;
            settings.loadSettings();
            EXPECT_EQ (settings.windowScaleFactor, 1.0f);
            EXPECT_EQ (settings.presetFolderValue.toString(), PluginSettingState::defaultPresetFolder().getFullPathName());
            settings.setWindowScaleFactor (3.0f);
        }

        juce::MemoryBlock after;
        settingsFile().loadFileAsData (after);
        EXPECT_EQ (after, written);
    }
}

TEST_F (HostileInputTest, ArchivesOverTheSizeCapAreNotOpened)
{
    const auto archive = folder.getChildFile ("Big.zip");
    const auto loose = folder.getChildFile ("Big.qvpreset");
    ASSERT_TRUE (loose.replaceWithText (document (Door::archive)));
    ASSERT_TRUE (PresetArchive::packLooseFile (loose, archive));
    EXPECT_TRUE (PresetArchive::hasPlausibleArchiveSize (archive));
    EXPECT_NE (PresetArchive::readFirstEntry (archive), nullptr);

    // The same archive with junk appended past the cap: zip readers find the
    // directory from the end, so it would still read, but it is not opened.
    {
        juce::FileOutputStream out (archive);
        ASSERT_TRUE (out.openedOk());
        juce::MemoryBlock junk ((size_t) PresetArchive::maxArchiveBytes, true);
        out.write (junk.getData(), junk.getSize());
    }

    EXPECT_GT (archive.getSize(), PresetArchive::maxArchiveBytes);
    EXPECT_FALSE (PresetArchive::hasPlausibleArchiveSize (archive));
    EXPECT_EQ (PresetArchive::readFirstEntry (archive), nullptr);
    EXPECT_FALSE (PresetArchive::hasPlausibleArchiveSize (folder.getChildFile ("missing.zip")));
}

// The last stage of the block turns whatever is not a finite number into
// silence; a plain clip would send NaN out as +30 (full-scale DC).
TEST (OutputStage, NonFiniteSamplesLeaveAsSilence)
{
    constexpr double rate = 48000.0;
    constexpr int block = 64;
    const float poison[] = { std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() };

    QvkorvelAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);

    // Bypassed, the input comes back as it was: the one way a NaN reaches the
    // last stage without the engine's own guards in between.
    const auto bypass = processor.getParameterIds().indexOf ("master_bandctrl_byp");
    processor.setParameterValue (bypass, 1.0f);

    juce::AudioBuffer<float> buffer (3, block);
    juce::MidiBuffer midi;

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block; ++i)
            buffer.setSample (ch, i, i % 8 < 4 ? poison[i % 4] : 0.25f);

    processor.processBlock (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block; ++i)
            EXPECT_EQ (buffer.getSample (ch, i), i % 8 < 4 ? 0.0f : 0.25f) << "channel " << ch << ", sample " << i;
}
