#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/PluginProcessor.h"
#include "common/MessageLoop.h"
#include "common/TempFolderFixture.h"

namespace
{
    struct PresetFileTest : testhelpers::TempFolderFixture
    {
        juce::StringArray filesInFolder() const
        {
            juce::StringArray names;
            for (auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
                names.add (f.getFileName());
            names.sort (false);
            return names;
        }

        static juce::String onlyEntryName (const juce::File& archive)
        {
            juce::ZipFile zip (archive);
            return zip.getNumEntries() == 1 ? zip.getEntry (0)->filename : juce::String ("entries: " + juce::String (zip.getNumEntries()));
        }
    };

    float knob (QvkorvelAudioProcessor& p) { return p.getValueTreeState()->getRawParameterValue ("low_unit1_knob1")->load(); }
}

TEST_F (PresetFileTest, SaveAsNamesArchiveEntryAndPreset)
{
    const struct { const char* chosen; const char* archive; const char* entry; const char* name; } cases[] = {
        { "Song", "Song.zip", "Song.qvpreset", "Song" },
        { "Song.zip", "Song.zip", "Song.qvpreset", "Song" },
        { "Song.qvpreset", "Song.zip", "Song.qvpreset", "Song" },
        { "Song.ZIP", "Song.ZIP.zip", "Song.ZIP.qvpreset", "Song.ZIP" },
        { "Song.QVPRESET", "Song.zip", "Song.QVPRESET", "Song" },
        { "Song.txt", "Song.txt.zip", "Song.txt.qvpreset", "Song.txt" },
        { "My.Preset.qvpreset", "My.Preset.zip", "My.Preset.qvpreset", "My.Preset" },
    };

    for (const auto& c : cases)
    {
        QvkorvelAudioProcessor processor;
        processor.setPresetName ("Old name*");

        ASSERT_TRUE (processor.savePresetAsFile (folder.getChildFile (c.chosen))) << c.chosen;

        const auto archive = folder.getChildFile (c.archive);
        EXPECT_EQ (filesInFolder(), juce::StringArray (c.archive)) << c.chosen;   // no loose file left
        EXPECT_EQ (onlyEntryName (archive), c.entry) << c.chosen;
        EXPECT_EQ (processor.getPresetName(), c.name) << c.chosen;
        EXPECT_EQ (processor.presetFilePath, archive.getFullPathName()) << c.chosen;
        EXPECT_EQ (processor.presetFileFolder, folder.getFullPathName()) << c.chosen;

        // The entry is the text form, with the saved name (no modified mark) and the loose file's path.
        juce::ZipFile zip (archive);
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (0));
        const auto text = in->readEntireStreamAsString();
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << c.chosen;
        auto xml = juce::parseXML (text);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("presetName"), c.name);
        EXPECT_EQ (xml->getStringAttribute ("lastPresetFolder"), folder.getChildFile (c.entry).getFullPathName());

        archive.deleteFile();
    }
}

TEST_F (PresetFileTest, SavedPresetLoadsBackThroughTheQueue)
{
    QvkorvelAudioProcessor processor;
    processor.setParameterValue (10, 0.125f);
    ASSERT_TRUE (processor.savePresetAsFile (folder.getChildFile ("Lead")));

    processor.setParameterValue (10, 0.875f);
    processor.setPresetName ("Changed");
    ASSERT_TRUE (processor.loadPresetFile (folder.getChildFile ("Lead.zip")));
    EXPECT_TRUE (processor.presetChangePending.load());

    ASSERT_TRUE (testhelpers::runMessageLoopUntil ([&] { return ! processor.presetChangePending.load(); }, 3000));
    EXPECT_EQ (knob (processor), 0.125f);
    EXPECT_EQ (processor.getPresetName(), "Lead");
}

TEST_F (PresetFileTest, UnreadableArchivesQueueNothing)
{
    QvkorvelAudioProcessor processor;
    auto notZip = folder.getChildFile ("text.zip");
    ASSERT_TRUE (notZip.replaceWithText ("hello"));

    for (auto& file : { folder.getChildFile ("missing.zip"), notZip, folder })
    {
        EXPECT_FALSE (processor.loadPresetFile (file)) << file.getFileName();
        EXPECT_FALSE (processor.presetChangePending.load());
    }
}

TEST_F (PresetFileTest, SavingOverAPresetReplacesArchiveAndLooseFile)
{
    QvkorvelAudioProcessor processor;
    ASSERT_TRUE (processor.savePresetAsFile (folder.getChildFile ("Song")));
    ASSERT_TRUE (folder.getChildFile ("Song.qvpreset").replaceWithText ("stale loose file"));

    processor.setParameterValue (10, 0.25f);
    processor.setPresetName ("Song*");
    ASSERT_TRUE (processor.saveCurrentPreset());

    EXPECT_EQ (filesInFolder(), juce::StringArray ("Song.zip"));
    EXPECT_EQ (processor.getPresetName(), "Song");
    EXPECT_EQ (processor.presetFilePath, folder.getChildFile ("Song.zip").getFullPathName());

    QvkorvelAudioProcessor other;
    ASSERT_TRUE (other.loadPresetFile (folder.getChildFile ("Song.zip")));
    ASSERT_TRUE (testhelpers::runMessageLoopUntil ([&] { return ! other.presetChangePending.load(); }, 3000));
    EXPECT_EQ (knob (other), 0.25f);
    EXPECT_EQ (other.getPresetName(), "Song");
}

TEST_F (PresetFileTest, FailedSavesKeepTheOldArchiveAndReportFailure)
{
    QvkorvelAudioProcessor processor;
    processor.setParameterValue (10, 0.125f);
    ASSERT_TRUE (processor.savePresetAsFile (folder.getChildFile ("Song")));
    const auto archive = folder.getChildFile ("Song.zip");
    juce::MemoryBlock original;
    ASSERT_TRUE (archive.loadFileAsData (original));

    // The loose file cannot be written: a folder that is not empty sits where it would go.
    ASSERT_TRUE (folder.getChildFile ("Song.qvpreset/keep").create());
    processor.setParameterValue (10, 0.875f);
    processor.setPresetName ("Song*");
    EXPECT_FALSE (processor.saveCurrentPreset());
    EXPECT_FALSE (processor.savePresetAsFile (folder.getChildFile ("Song")));

    juce::MemoryBlock after;
    ASSERT_TRUE (archive.loadFileAsData (after));
    EXPECT_EQ (after, original);
    EXPECT_EQ (processor.getPresetName(), "Song*");
    EXPECT_EQ (processor.presetFilePath, archive.getFullPathName());

    // A target below a file cannot be created; a cancelled dialog writes nothing.
    ASSERT_TRUE (folder.getChildFile ("afile").replaceWithText ("x"));
    EXPECT_FALSE (processor.savePresetAsFile (folder.getChildFile ("afile/Other")));
    EXPECT_FALSE (processor.savePresetAsFile (juce::File()));
    EXPECT_EQ (processor.getPresetName(), "Song*");
    EXPECT_EQ (processor.presetFilePath, archive.getFullPathName());

    // No current preset file: nothing to overwrite.
    QvkorvelAudioProcessor fresh;
    EXPECT_FALSE (fresh.saveCurrentPreset());
}
