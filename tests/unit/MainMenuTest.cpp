#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/EditorRig.h"
#include "common/MessageLoop.h"
#include "common/TempFolderFixture.h"
#include "gui/panels/MainMenuHandler.h"

namespace
{
    struct MenuEntry
    {
        juce::String text;
        int id;
        bool ticked;
        int depth;
    };

    // The menu flattened in display order: separators as "-", sub-menus as their name with id 0.
    std::vector<MenuEntry> flatten (const juce::PopupMenu& menu, int depth = 0)
    {
        std::vector<MenuEntry> entries;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();

            if (item.isSeparator)
            {
                entries.push_back ({ "-", 0, false, depth });
            }
            else if (item.subMenu != nullptr)
            {
                entries.push_back ({ item.text, 0, false, depth });
                for (auto& sub : flatten (*item.subMenu, depth + 1))
                    entries.push_back (sub);
            }
            else
            {
                entries.push_back ({ item.text, item.itemID, item.isTicked, depth });
            }
        }

        return entries;
    }

    juce::String describe (const std::vector<MenuEntry>& entries)
    {
        juce::StringArray lines;
        for (auto& e : entries)
            lines.add (juce::String::repeatedString (">", e.depth) + e.text + (e.id != 0 ? "#" + juce::String (e.id) : juce::String())
                       + (e.ticked ? "*" : ""));
        return lines.joinIntoString ("|");
    }
}

// The main menu's items, ids, separators and ticks.
TEST (MainMenu, ItemsIdsAndTicks)
{
    QvMainMenuHandler handler;

    const auto expected = juce::String ("Copy Preset to Clipboard#100000015|Paste From Clipboard#100000016|-|"
                                        "Initialize All Param Values#100000003|-|Popup Param Value Display#100000035|-|"
                                        "Set Preset Folder Location#100000006|Open Preset Folder#100000007|-|"
                                        "Use Corner Resizer#100000018*|Resize|")
                          + ">50%#100000019|>60%#100000020|>70%#100000021|>80%#100000022|>90%#100000023|>100%#100000024|"
                            ">110%#100000025|>120%#100000026|>130%#100000027|>140%#100000028|>150%#100000029|>160%#100000030|"
                            ">170%#100000031|>180%#100000032|>190%#100000033|>200%#100000034|"
                            "-|Reset Window Size#100000014|-|Visit Zantrel#100000008|Go to Manual Page#100000009|"
                            "Bug Report#100000010|-|About#100000013";

    EXPECT_EQ (describe (flatten (handler.buildMainMenu (true, false))), expected);

    const auto flipped = describe (flatten (handler.buildMainMenu (false, true)));
    EXPECT_TRUE (flipped.contains ("Popup Param Value Display#100000035*"));
    EXPECT_TRUE (flipped.contains ("Use Corner Resizer#100000018|"));
}

// The maker links point into the reserved example domain and are never shown.
TEST (MainMenu, MakerLinksUseTheExampleDomain)
{
    QvMainMenuHandler handler;
    for (auto& button : handler.MakerLinkButtons)
    {
        EXPECT_TRUE (button.getURL().toString (false).startsWith ("https://example.com/"));
        EXPECT_FALSE (button.isVisible());
    }
}

// A menu result arriving after the editor closed does nothing; a dismissal never does anything.
TEST (MainMenu, ResultAfterTheParentHasGoneIsDropped)
{
    struct Recorder : QvMainMenuHandler
    {
        std::vector<int> chosen;
        void mainMenuItemChosen (int id) override { chosen.push_back (id); }
    } handler;

    auto parent = std::make_unique<juce::Component>();
    auto callback = handler.menuResultCallback (parent.get());

    callback (0);
    callback (MainMenuItemId::About);
    parent.reset();
    callback (MainMenuItemId::InitializeAllParams);

    EXPECT_EQ (handler.chosen, (std::vector<int> { MainMenuItemId::About }));
}

// Stepping: wrap-around at both ends, no current file, a path not found.
TEST (MainMenu, PresetStepTargets)
{
    const juce::StringArray paths { "/p/A.zip", "/p/B.zip", "/p/C.zip" };

    const struct { const char* current; bool next; int id; } cases[] = {
        { "/p/A.zip", true, 2 }, { "/p/C.zip", true, 1 }, { "/p/A.zip", false, 3 }, { "/p/B.zip", false, 1 },
        { "", true, 1 }, { "", false, 3 },
        { "/p/gone.zip", true, 1 }, { "/p/gone.zip", false, 1 },
        { "/p/b.ZIP", true, 1 },   // differs only in case: not found
    };

    for (const auto& c : cases)
        EXPECT_EQ (QvMainMenuHandler::presetStepItemId (paths, c.current, c.next), c.id) << c.current << " " << c.next;

    EXPECT_EQ (QvMainMenuHandler::presetStepItemId ({}, "", true), 0);
    EXPECT_EQ (QvMainMenuHandler::presetStepItemId ({}, "/p/A.zip", false), 0);
}

namespace
{
    // Leads and Bass below the preset folder, Dark inside Bass, and the
    // top-level archives Zeta and Alpha.
    struct PresetFolderTest : testhelpers::TempFolderFixture
    {
        juce::File bass, dark, leads;

        void SetUp() override
        {
            TempFolderFixture::SetUp();
            testhelpers::forgetSettings();
            bass = folder.getChildFile ("Bass");
            dark = bass.getChildFile ("Dark");
            leads = folder.getChildFile ("Leads");
            ASSERT_TRUE (dark.createDirectory());
            ASSERT_TRUE (leads.createDirectory());

            for (auto f : { bass.getChildFile ("Sub.zip"), dark.getChildFile ("Growl.zip"), leads.getChildFile ("Saw.zip"),
                            leads.getChildFile ("Pluck.zip"), folder.getChildFile ("Zeta.zip"), folder.getChildFile ("Alpha.zip"),
                            folder.getChildFile ("notes.txt"), folder.getChildFile (".hidden.zip") })
                ASSERT_TRUE (f.create());
        }
    };
}

TEST_F (PresetFolderTest, MenuListsFoldersFirstThenTopLevelFiles)
{
    QvMainMenuHandler handler;
    juce::PopupMenu menu;
    handler.buildPresetMenu (menu, folder.getFullPathName(), folder.getChildFile ("Alpha.zip").getFullPathName().toUpperCase());

    EXPECT_EQ (describe (flatten (menu)), "Bass|>Sub#1|Dark|>Growl#2|Leads|>Pluck#3|>Saw#4|Alpha#5*|Zeta#6");
    ASSERT_EQ (handler.presetPaths.size(), 6);
    EXPECT_EQ (handler.presetPaths[4], folder.getChildFile ("Alpha.zip").getFullPathName());

    juce::String path = "unchanged";
    EXPECT_EQ (handler.presetFileForItem (6, path), folder.getChildFile ("Zeta.zip"));
    EXPECT_EQ (path, folder.getChildFile ("Zeta.zip").getFullPathName());

    path = "unchanged";
    for (int id : { 0, 7, -1 })
        EXPECT_EQ (handler.presetFileForItem (id, path), juce::File()) << id;

    folder.getChildFile ("Zeta.zip").deleteFile();
    EXPECT_EQ (handler.presetFileForItem (6, path), juce::File());
    EXPECT_EQ (path, "unchanged");
}

TEST_F (PresetFolderTest, EmptyOrMissingFolderBuildsNothing)
{
    QvMainMenuHandler handler;
    juce::PopupMenu menu;
    handler.buildPresetMenu (menu, {}, {});
    handler.buildPresetMenu (menu, folder.getChildFile ("missing").getFullPathName(), {});
    handler.buildPresetMenu (menu, "relative/presets", {});
    EXPECT_EQ (menu.getNumItems(), 0);
    EXPECT_TRUE (handler.presetPaths.isEmpty());

    // A folder without archives still shows its (empty) sub-folders.
    juce::PopupMenu bassMenu;
    handler.buildPresetMenu (bassMenu, bass.getFullPathName(), {});
    EXPECT_EQ (describe (flatten (bassMenu)), "Dark|>Growl#1|Sub#2");
}

// Steps through real presets from the editor: next and previous wrap, and
// each step loads the file and makes it current.
TEST_F (PresetFolderTest, EditorStepsThroughPresetsWithWrapAround)
{
    // Real presets at the top level only; the sub-folder files are empty and refused.
    folder.getChildFile ("Alpha.zip").deleteFile();
    folder.getChildFile ("Zeta.zip").deleteFile();
    leads.deleteRecursively();
    bass.deleteRecursively();
    testhelpers::writePresetArchive (folder, "Alpha", 0.1f);
    testhelpers::writePresetArchive (folder, "Beta", 0.2f);
    testhelpers::writePresetArchive (folder, "Zeta", 0.3f);

    QvkorvelAudioProcessor processor;
    processor.presetFolderValue = folder.getFullPathName();
    testhelpers::RecordingEditor editor (processor);
    testhelpers::runMessageLoopUntil ([&] { return ! editor.isPresetLoadBusy(); }, 2000);

    auto stepAndWait = [&] (bool next)
    {
        editor.stepPreset (next);
        EXPECT_TRUE (editor.isPresetLoadBusy());
        EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return ! editor.isPresetLoadBusy(); }, 2000));
        return juce::File (processor.presetFilePath).getFileNameWithoutExtension();
    };

    EXPECT_EQ (stepAndWait (false), "Zeta");   // no current file: previous loads the last
    EXPECT_NEAR (testhelpers::plainValue (processor, "low_unit1_knob1"), 0.3f, 1e-6f);
    EXPECT_EQ (processor.getPresetName(), "Zeta");
    EXPECT_EQ (stepAndWait (true), "Alpha");   // wraps to the first
    EXPECT_EQ (stepAndWait (false), "Zeta");   // wraps to the last
    EXPECT_EQ (stepAndWait (false), "Beta");

    // A second pick while one is loading is ignored.
    editor.stepPreset (true);
    editor.stepPreset (true);
    ASSERT_TRUE (testhelpers::runMessageLoopUntil ([&] { return ! editor.isPresetLoadBusy(); }, 2000));
    EXPECT_EQ (juce::File (processor.presetFilePath).getFileNameWithoutExtension(), "Zeta");
}

// Archives that do not load are stepped past both ways, from a step, a pick or
// a drop; a file that does not load changes nothing else and never becomes the
// file "Save" writes.
TEST_F (PresetFolderTest, StepsMovePastArchivesThatDoNotLoad)
{
    leads.deleteRecursively();
    bass.deleteRecursively();
    folder.getChildFile ("Alpha.zip").deleteFile();
    folder.getChildFile ("Zeta.zip").deleteFile();
    const auto alpha = testhelpers::writePresetArchive (folder, "Alpha", 0.1f);
    const auto zeta = testhelpers::writePresetArchive (folder, "Zeta", 0.3f);
    const auto notXml = testhelpers::writeZip (folder.getChildFile ("NotXml.zip"), "NotXml.qvpreset", "not xml");
    const auto corrupt = folder.getChildFile ("Corrupt.zip");
    {
        juce::MemoryBlock noise (3000);
        juce::Random (25).fillBitsRandomly (noise.getData(), noise.getSize());
        ASSERT_TRUE (corrupt.replaceWithData (noise.getData(), noise.getSize()));
    }

    QvkorvelAudioProcessor processor;
    processor.presetFolderValue = folder.getFullPathName();
    testhelpers::RecordingEditor editor (processor);
    testhelpers::runMessageLoopUntil ([&] { return ! editor.isPresetLoadBusy(); }, 2000);

    auto settle = [&]
    {
        EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return ! editor.isPresetLoadBusy()
                                                                    && ! processor.presetChangePending.load(); }, 2000));
    };

    // Which preset is loaded: its name, its knob and the file "Save" writes.
    auto loaded = [&]
    {
        settle();
        return processor.getPresetName() + " " + juce::String (testhelpers::plainValue (processor, "low_unit1_knob1"), 1)
               + " " + juce::File (processor.presetFilePath).getFileName();
    };

    const auto atAlpha = juce::String ("Alpha 0.1 Alpha.zip");
    const auto atZeta = juce::String ("Zeta 0.3 Zeta.zip");

    // The folder lists Alpha, Corrupt, NotXml, Zeta.
    const struct { bool next; const juce::String& expected; } steps[] = {
        { true, atAlpha },
        { true, atAlpha }, { true, atAlpha }, { true, atZeta },    // past Corrupt and NotXml
        { false, atZeta }, { false, atZeta }, { false, atAlpha },  // and back
        { false, atZeta },                                          // wraps
    };

    for (size_t i = 0; i < std::size (steps); ++i)
    {
        editor.stepPreset (steps[i].next);
        EXPECT_EQ (loaded(), steps[i].expected) << "step " << i;
    }

    // A pick of an archive that does not load is where the next step starts.
    editor.stepPreset (true);
    EXPECT_EQ (loaded(), atAlpha);
    editor.mainMenuItemChosen (1 + editor.presetPaths.indexOf (corrupt.getFullPathName()));
    EXPECT_EQ (loaded(), atAlpha);
    editor.stepPreset (true);
    editor.stepPreset (true);   // ignored: the first is still busy
    EXPECT_EQ (loaded(), atAlpha);
    editor.stepPreset (true);
    EXPECT_EQ (loaded(), atZeta);

    // So is a dropped one.
    editor.filesDropped ({ notXml.getFullPathName() }, 0, 0);
    EXPECT_EQ (loaded(), atZeta);
    editor.stepPreset (false);
    EXPECT_EQ (loaded(), atZeta);   // Corrupt
    editor.stepPreset (false);
    EXPECT_EQ (loaded(), atAlpha);

    juce::ignoreUnused (alpha, zeta);
}
