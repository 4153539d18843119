#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/EditorRig.h"
#include "common/MessageLoop.h"
#include "common/RawFileNames.h"
#include "common/TempFolderFixture.h"
#include "common/X11FileDrop.h"
#include "core/FxUnitPresetFile.h"
#include "core/PresetFolderScan.h"
#include "gui/panels/FxUnitMenuHandler.h"

#include <cstdio>
#include <string>
#include <unistd.h>

// File names on Linux are bytes. A name that is not UTF-8 (a Latin-1 name
// copied from an old archive, a FAT stick or a network share) must never reach
// a juce::String unchecked: JUCE 7.0.5 sized such a String by decoding and then
// copied the raw bytes, past the end of its buffer. The build compiles juce_core
// with that fixed (cmake/juce-patches/juce_core.cmake); the preset scan leaves
// such names out itself.
namespace
{
    const juce::String cafe = juce::String::fromUTF8 ("Caf\xc3\xa9");

    // A Latin-1 "à" before ASCII, overlong forms, a folder with a Latin-1 name
    // (and a link to it), each long enough that a String sized by decoding them
    // is overrun.
    const std::string latin1Name = "Voil\xe0 - Warm Analog Pad with Slow Attack";
    const std::string overlongName = "\xc1\x81\xc1\x81 Overlong Lead with a Name Long Enough to Overrun";
    const std::string latin1Folder = "Pads \xe0 Voir avec un nom assez long";

    // A preset folder holding real presets under every kind of name, so that a
    // name listed by mistake would also load: valid Alpha, Café, Zeta and
    // Leads/Saw; the Latin-1 and overlong names at the top, in Leads and in the
    // Latin-1 folder, and Inside in that folder, reached through the link "Linked".
    struct NonUtf8NamesTest : testhelpers::TempFolderFixture
    {
        void TearDown() override
        {
            testhelpers::removeRawTree (folder);
            TempFolderFixture::TearDown();
        }

        void addPresets (const juce::String& extension, const std::function<juce::File (const juce::File&, const juce::String&)>& write)
        {
            const auto alpha = write (folder, "Alpha");
            write (folder, cafe);
            write (folder, "Zeta");
            ASSERT_TRUE (folder.getChildFile ("Leads").createDirectory());
            write (folder.getChildFile ("Leads"), "Saw");

            juce::MemoryBlock bytes;
            ASSERT_TRUE (alpha.loadFileAsData (bytes));
            const auto ext = extension.toStdString();
            ASSERT_TRUE (testhelpers::makeRawFolder (folder, latin1Folder));

            for (const auto& name : { latin1Name + ext, overlongName + ext, "Leads/" + latin1Name + ext,
                                      latin1Folder + "/Inside" + ext, latin1Folder + "/" + overlongName + ext })
                ASSERT_TRUE (testhelpers::writeRawFile (folder, name, bytes));

            ASSERT_EQ (symlink (latin1Folder.c_str(), testhelpers::rawPath (folder, "Linked").c_str()), 0);
        }

        void addPresetArchives()
        {
            addPresets (".zip", [] (const juce::File& where, const juce::String& name)
            {
                return testhelpers::writePresetArchive (where, name, 0.1f);
            });
        }

        void addFxUnitPresets()
        {
            addPresets (FxUnitPresetFile::extension, [] (const juce::File& where, const juce::String& name)
            {
                FxUnitPresetValues values;
                values.fxType = 1;
                const auto file = where.getChildFile (name + FxUnitPresetFile::extension);
                file.replaceWithText (FxUnitPresetFile::toDocumentText (values, name));
                return file;
            });
        }

        // The files as sorted paths below the folder; each must exist under that name.
        juce::String relative (const juce::Array<juce::File>& files) const
        {
            juce::StringArray paths;
            for (const auto& file : files)
            {
                EXPECT_TRUE (file.exists()) << file.getFullPathName();
                paths.add (file.getRelativePathFrom (folder));
            }
            paths.sort (false);
            return paths.joinIntoString ("|");
        }

        juce::String relative (const juce::StringArray& paths) const
        {
            juce::Array<juce::File> files;
            for (const auto& path : paths)
                files.add (juce::File (path));
            return relative (files);
        }
    };

    // The preset items of a menu in order, sub-menu items as "<sub-menu>/<item>":
    // the main menu's preset ids start at 1, an FX slot's at firstPresetItem.
    juce::StringArray presetItemTexts (const juce::PopupMenu& menu, const juce::String& prefix = {})
    {
        juce::StringArray texts;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            const auto id = item.itemID;
            if (item.subMenu != nullptr)
                texts.addArray (presetItemTexts (*item.subMenu, prefix + item.text + "/"));
            else if (id > 0 && (id < QvFxUnitMenuHandler::saveItem || id >= QvFxUnitMenuHandler::firstPresetItem))
                texts.add (prefix + item.text);
        }
        return texts;
    }

    // An FX slot with no controls: only its preset menu is looked at.
    struct BareSlot : juce::Component, QvFxUnitMenuHandler
    {
        explicit BareSlot (const juce::String& folder) : QvFxUnitMenuHandler (*this, folder) {}
        FxUnitPresetControls fxPresetControls() override { return {}; }
    };

    const juce::StringArray namedPresets { "Alpha", cafe, "Leads/Saw", "Linked/Inside", "Zeta" };

    // The names (with the extension) sorted and joined as relative() joins them.
    juce::String sortedPaths (juce::StringArray names, const juce::String& extension = {})
    {
        for (auto& name : names)
            name += extension;
        names.sort (false);
        return names.joinIntoString ("|");
    }
}

// Every way a String is made from UTF-8 bytes keeps well-formed text byte for
// byte and makes nothing of bytes that are not UTF-8: JUCE 7.0.5 overran its
// buffer on some of them and kept them in others.
TEST (NonUtf8Names, StringsAreMadeOnlyOfWellFormedUtf8)
{
    const std::string tail = " and a tail long enough to overrun a buffer sized by decoding";
    const struct { std::string bytes; bool wellFormed; } cases[] = {
        { "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5 \xf4\x8f\xbf\xbf" + tail, true },
        { "Voil\xe0" + tail, false },             // Latin-1
        { "\xc1\x81\xc1\x81" + tail, false },      // overlong 'A'
        { "\xe0\x80\x80" + tail, false },         // overlong NUL
        { "\xed\xa0\x80" + tail, false },         // surrogate
        { "\xf4\x90\x80\x80" + tail, false },     // past U+10FFFF
        { "\xe2\x82" + tail, false },             // cut short
        { tail + "\xf0\x9f\x8e", false },         // cut short at the end
        { "\x80" + tail, false },                 // lone continuation byte
    };

    for (const auto& c : cases)
    {
        std::string escaped;
        for (unsigned char b : c.bytes)
        {
            char hex[4];
            std::snprintf (hex, sizeof (hex), "%%%02X", b);
            escaped += b < 0x80 ? std::string (1, (char) b) : std::string (hex);
        }

        juce::String appended ("<");
        appended += c.bytes.c_str();
        const juce::String made[] = {
            juce::String (juce::CharPointer_UTF8 (c.bytes.c_str())),
            juce::String (juce::CharPointer_UTF8 (c.bytes.data()), juce::CharPointer_UTF8 (c.bytes.data() + c.bytes.size())),
            juce::String::fromUTF8 (c.bytes.c_str()),
            juce::String::fromUTF8 (c.bytes.data(), (int) c.bytes.size()),
            juce::String (juce::StringRef (c.bytes.c_str())),
            juce::MemoryBlock (c.bytes.data(), c.bytes.size()).toString(),
            juce::URL::removeEscapeChars (escaped),
            appended.substring (1),
        };

        for (size_t route = 0; route < std::size (made); ++route)
            EXPECT_EQ (std::string (made[route].toRawUTF8()), c.wellFormed ? c.bytes : std::string()) << "route " << route;
    }
}

// The preset menu and the arrows list and step through the presets JUCE can
// name, and pass the others by.
TEST_F (NonUtf8NamesTest, PresetMenuAndArrowsListOnlyNamedPresets)
{
    addPresetArchives();

    const auto listing = PresetFolderScan::scan (folder, "*.zip", PresetFolderScan::PathOrder::ignoringCase);
    juce::Array<juce::File> files (listing.topPresets);
    juce::StringArray folders;
    for (const auto& sub : listing.subFolders)
    {
        files.addArray (sub.presets);
        folders.add (sub.folder.getFileName());
    }
    EXPECT_EQ (relative (files), sortedPaths (namedPresets, ".zip"));
    EXPECT_EQ (folders.joinIntoString ("|"), "Leads|Linked");
    EXPECT_FALSE (listing.truncated);

    testhelpers::forgetSettings();
    QvkorvelAudioProcessor processor;
    processor.presetFolderValue = folder.getFullPathName();
    testhelpers::RecordingEditor editor (processor);
    ASSERT_TRUE (testhelpers::runMessageLoopUntil ([&] { return ! editor.isPresetLoadBusy(); }, 3000));

    juce::PopupMenu menu;
    editor.presetPaths.clear();
    editor.buildPresetMenu (menu, folder.getFullPathName(), {});
    EXPECT_EQ (presetItemTexts (menu).joinIntoString ("|"), "Leads/Saw|Linked/Inside|Alpha|" + cafe + "|Zeta");
    EXPECT_EQ (relative (editor.presetPaths), sortedPaths (namedPresets, ".zip"));

    // Next steps through every named preset and wraps.
    juce::StringArray stepped;
    for (int step = 0; step < 6; ++step)
    {
        editor.stepPreset (true);
        ASSERT_TRUE (testhelpers::runMessageLoopUntil ([&] { return ! editor.isPresetLoadBusy()
                                                                    && ! processor.presetChangePending.load(); }, 3000));
        stepped.add (juce::File (processor.presetFilePath).getRelativePathFrom (folder));
    }
    EXPECT_EQ (stepped.joinIntoString ("|"), "Leads/Saw.zip|Linked/Inside.zip|Alpha.zip|" + cafe + ".zip|Zeta.zip|Leads/Saw.zip");
    testhelpers::forgetSettings();
}

// An FX slot's preset menu lists and loads the FX-unit presets JUCE can name.
TEST_F (NonUtf8NamesTest, FxUnitMenuListsOnlyNamedPresets)
{
    addFxUnitPresets();

    BareSlot slot (folder.getFullPathName());
    const auto menu = slot.buildFxPresetMenu();
    EXPECT_EQ (presetItemTexts (menu).joinIntoString ("|"), "Leads/Saw|Linked/Inside|Alpha|" + cafe + "|Zeta");
    EXPECT_EQ (relative (slot.fxPresetFiles), sortedPaths (namedPresets, FxUnitPresetFile::extension));

    for (int i = 0; i < slot.fxPresetFiles.size(); ++i)
        EXPECT_TRUE (slot.loadFxUnitPreset (i)) << slot.fxPresetFiles[i];
}

// JUCE's own listings, behind the file browser that the Save As and Set Folder
// choosers show when no desktop dialog program is installed, leave the names
// out and still list the rest.
TEST_F (NonUtf8NamesTest, ChooserListingsLeaveOutNamesThatAreNotUtf8)
{
    addPresetArchives();

    EXPECT_EQ (relative (folder.findChildFiles (juce::File::findFiles, true, "*.zip")), sortedPaths (namedPresets, ".zip"));

    juce::Array<juce::File> iterated;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        iterated.add (entry.getFile());
    auto namedEntries = namedPresets;
    for (auto& name : namedEntries)
        name += ".zip";
    namedEntries.addArray ({ "Leads", "Linked" });
    EXPECT_EQ (relative (iterated), sortedPaths (namedEntries));

    // The browser of each chooser: Save As lists folders and files, Set Folder only folders.
    const struct { int flags; juce::StringArray expected; } browsers[] = {
        { juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
          { "Alpha.zip", cafe + ".zip", "Leads", "Linked", "Zeta.zip" } },
        { juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
          { "Leads", "Linked" } },
    };

    for (const auto& b : browsers)
    {
        juce::FileBrowserComponent browser (b.flags, folder, nullptr, nullptr);
        auto& list = browser.getDisplayComponent()->directoryContentsList;
        ASSERT_TRUE (testhelpers::runMessageLoopUntil ([&] { return ! list.isStillLoading(); }, 3000));

        juce::Array<juce::File> shown;
        for (int i = 0; i < list.getNumFiles(); ++i)
            shown.add (list.getFile (i));
        EXPECT_EQ (relative (shown), sortedPaths (b.expected)) << b.flags;
    }
}

// A path that is not UTF-8, dragged over the editor and dropped, as JUCE's X11
// drop handling delivers it: the path is left out of the list, nothing
// overruns, nothing loads, and a valid non-ASCII preset still drops.
TEST_F (NonUtf8NamesTest, DraggingPathsThatAreNotUtf8OverTheEditor)
{
    addPresetArchives();
    testhelpers::forgetSettings();
    QvkorvelAudioProcessor processor;
    processor.presetFolderValue = folder.getFullPathName();
    testhelpers::RecordingEditor editor (processor);

    auto waitUntilIdle = [&]
    {
        return testhelpers::runMessageLoopUntil ([&] { return ! editor.isPresetLoadBusy()
                                                              && ! processor.presetChangePending.load(); }, 3000);
    };
    ASSERT_TRUE (waitUntilIdle());
    processor.setPresetFilePath ("/kept/Current.zip");

    const auto url = "file://" + folder.getFullPathName().toStdString() + "/";
    const std::string longTail = "%20with%20a%20tail%20long%20enough%20to%20overrun%20a%20buffer";
    const std::string notUtf8[] = {
        url + "Voil%E0%20-%20Warm%20Analog%20Pad%20with%20Slow%20Attack.zip\r\n",   // exists, Latin-1
        url + "notes.%E0%20lire" + longTail + "\r\n",                                  // as file managers escape it
        url + "notes.\xe0 lire with a tail long enough to overrun a buffer\r\n",       // raw, from a careless source
        url + "x.%C1%81%C1%81%C1%81%C1%81%C1%81%C1%81%C1%81%C1%81%C1%81%C1%81%C1%81%C1%81\r\n",
        "%ED%ED%ED%CC\r\n",   // JUCE's own handling read past this one
    };

    for (const auto& uriList : notUtf8)
    {
        const auto files = testhelpers::filesFromUriList (uriList);
        EXPECT_TRUE (files.isEmpty()) << files.joinIntoString ("|");

        EXPECT_FALSE (editor.isInterestedInFileDrag (files)) << uriList;
        editor.fileDragEnter (files, 10, 10);
        editor.fileDragMove (files, 20, 20);
        editor.filesDropped (files, 20, 20);

        EXPECT_TRUE (waitUntilIdle());
        EXPECT_EQ (processor.presetFilePath, "/kept/Current.zip") << uriList;
    }

    const auto files = testhelpers::filesFromUriList (url + "Caf%C3%A9.zip\r\n");
    ASSERT_TRUE (editor.isInterestedInFileDrag (files));
    editor.filesDropped (files, 20, 20);
    EXPECT_TRUE (waitUntilIdle());
    EXPECT_EQ (processor.presetFilePath, folder.getChildFile (cafe + ".zip").getFullPathName());
    testhelpers::forgetSettings();
}
