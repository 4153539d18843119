#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/TempFolderFixture.h"
#include "core/PresetFolderScan.h"
#include "gui/panels/MainMenuHandler.h"

namespace
{
    using PresetFolderScan::PathOrder;

    struct PresetFolderScanTest : testhelpers::TempFolderFixture
    {
        void makeFile (const juce::String& relativePath)
        {
            ASSERT_TRUE (folder.getChildFile (relativePath).create());
        }

        PresetFolderScan::Listing scan() const
        {
            return PresetFolderScan::scan (folder, "*.zip", PathOrder::ignoringCase);
        }
    };
}

// Folders are listed down to four levels below the preset folder.
TEST_F (PresetFolderScanTest, FoldersAreListedFourLevelsDeep)
{
    makeFile ("L1/L2/L3/L4/L5/L6/deep.zip");
    for (auto* path : { "L1/a.zip", "L1/L2/b.zip", "L1/L2/L3/c.zip", "L1/L2/L3/L4/d.zip", "L1/L2/L3/L4/L5/e.zip" })
        makeFile (path);

    const auto listing = scan();

    juce::StringArray names;
    for (const auto& sub : listing.subFolders)
        names.add (sub.folder.getFileName() + ":" + juce::String (sub.presets.size()));

    EXPECT_EQ (names.joinIntoString (" "), "L1:1 L2:1 L3:1 L4:1");
    EXPECT_TRUE (listing.truncated);

    // A tree within the bounds is listed whole.
    folder.getChildFile ("L1/L2/L3/L4/L5").deleteRecursively();
    EXPECT_FALSE (scan().truncated);
}

// At most 2000 files over all folders, the preset folder's own first; at most
// 500 sub-folders.
TEST_F (PresetFolderScanTest, FilesAndFoldersAreBounded)
{
    for (int i = 0; i < 2005; ++i)
        makeFile (juce::String::formatted ("p%05d.zip", i));
    makeFile ("Sub/s.zip");

    auto listing = scan();
    ASSERT_EQ (listing.topPresets.size(), 2000);
    EXPECT_EQ (listing.topPresets.getFirst().getFileName(), "p00000.zip");
    EXPECT_EQ (listing.topPresets.getLast().getFileName(), "p01999.zip");
    ASSERT_EQ (listing.subFolders.size(), 1u);
    EXPECT_TRUE (listing.subFolders[0].presets.isEmpty());
    EXPECT_TRUE (listing.truncated);

    // The menu and the arrows list the same bounded files.
    QvMainMenuHandler handler;
    juce::PopupMenu menu;
    handler.buildPresetMenu (menu, folder.getFullPathName(), {});
    EXPECT_EQ (handler.presetPaths.size(), 2000);

    for (auto& file : folder.findChildFiles (juce::File::findFiles, false))
        file.deleteFile();

    for (int i = 0; i < 503; ++i)
        ASSERT_TRUE (folder.getChildFile (juce::String::formatted ("d%04d", i)).createDirectory());

    listing = scan();
    EXPECT_EQ ((int) listing.subFolders.size(), 500);
    EXPECT_TRUE (listing.truncated);
}

// A preset folder set to the root of the file system lists a bounded part of
// it; the time taken is printed, not asserted.
TEST (PresetFolderScan, RootFolderStaysWithinTheBounds)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    QvMainMenuHandler handler;
    juce::PopupMenu menu;
    handler.buildPresetMenu (menu, "/", {});
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

    const auto listing = PresetFolderScan::scan (juce::File ("/"), "*", PathOrder::ignoringCase);
    EXPECT_LE ((int) listing.subFolders.size(), 500);

    int files = listing.topPresets.size();
    for (const auto& sub : listing.subFolders)
    {
        files += sub.presets.size();
        EXPECT_LE (sub.folder.getFullPathName().retainCharacters ("/").length(), 4)
            << sub.folder.getFullPathName();
    }

    EXPECT_LE (files, 2000);
    EXPECT_LE (handler.presetPaths.size(), 2000);
    std::printf ("[ info     ] preset menu of \"/\": %.1f ms, %d files in %d folders listed\n",
                 elapsed, files, (int) listing.subFolders.size());
}
