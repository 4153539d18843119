#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/TempFolderFixture.h"
#include "core/PluginProcessor.h"
#include "core/PresetArchive.h"
#include "core/SafeXmlParser.h"

#include <cmath>
#include <limits>
#include <string>

// Text from outside the plug-in reaches the one XML parser through four doors:
// the host's chunk, pasted text, a preset archive's entry and the settings
// file. Each hostile shape is refused at every door, and leaves the current
// state (or the settings file on disk) as it was. Run under AddressSanitizer
// (scripts/run-sanitizer-tests.sh), the overread cases fail without the checks.
namespace
{
    enum class Door { chunk, paste, archive, settings };
    const Door doors[] = { Door::chunk, Door::paste, Door::archive, Door::settings };

    const char* doorName (Door d)
    {
        switch (d)
        {
            case Door::chunk:    return "host chunk";
            case Door::paste:    return "pasted text";
            case Door::archive:  return "archive entry";
            case Door::settings: return "settings file";
        }
        return "";
    }

    juce::MemoryBlock chunkOf (QvkorvelAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    // "VC2!", the text's length, the text and a terminating zero, as the host stores it.
    juce::MemoryBlock rawChunk (const std::string& bytes)
    {
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        out.writeInt ((int) bytes.size());
        out.write (bytes.data(), bytes.size());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    // The clipboard hands over whatever bytes it holds, up to a zero.
    juce::String clipboardText (const std::string& bytes) { return juce::String (juce::CharPointer_UTF8 (bytes.c_str())); }

    juce::File settingsFile() { return PluginSettingState::settingsFileOptions().getDefaultFile(); }

    struct HostileInputTest : testhelpers::TempFolderFixture
    {
        void SetUp() override
        {
            TempFolderFixture::SetUp();
            settingsFile().getParentDirectory().deleteRecursively();
        }

        void TearDown() override
        {
            settingsFile().getParentDirectory().deleteRecursively();
            TempFolderFixture::TearDown();
        }

        // Hands the bytes in through one door; true when they were taken in.
        bool deliver (Door door, const std::string& bytes)
        {
            QvkorvelAudioProcessor processor;
            processor.setPresetName ("Before");
            const auto before = chunkOf (processor);
            bool accepted = false;

            switch (door)
            {
                case Door::chunk:
                {
                    const auto chunk = rawChunk (bytes);
                    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
                    accepted = chunkOf (processor) != before;
                    break;
                }

                case Door::paste:
                    accepted = processor.loadPresetFromXmlText (clipboardText (bytes));
                    break;

                case Door::archive:
                {
                    const auto loose = folder.getChildFile ("Song.qvpreset");
                    const auto archive = folder.getChildFile ("Song.zip");
                    loose.replaceWithData (bytes.data(), bytes.size());
                    EXPECT_TRUE (PresetArchive::packLooseFile (loose, archive));
                    accepted = PresetArchive::readFirstEntry (archive) != nullptr;
                    break;
                }

                case Door::settings:
                {
                    settingsFile().getParentDirectory().createDirectory();
                    settingsFile().replaceWithData (bytes.data(), bytes.size());

                    PluginSettingState settings;
                    settings.loadSettings();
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
    };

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

// Found by fuzzing: the pre-scan skipped an invalid lead byte's "continuation"
// bytes, past the terminating zero (an AddressSanitizer heap overread).
TEST_F (HostileInputTest, InstructionWithAnInvalidLeadByteIsRefusedWithoutOverread)
{
    const std::string five ("<?\xf8" "ab", 5);
    const auto chunk = rawChunk (five);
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
        EXPECT_EQ (SafeXmlParser::isValidUtf8 (c.bytes, c.size), c.valid) << c.bytes;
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
