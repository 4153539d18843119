/*
 * Exercises the FX slot's preset menu handler through a fake slot that owns real JUCE controls and
 * records every call that would reach the desktop: popup menus, file choosers, overwrite
 * questions, alerts and folder opening. The tests keep the recorded callbacks and call them by
 * hand, so each one plays the user's answer at a chosen moment, even after the slot has been
 * destroyed. A temporary-folder fixture gives each test its own preset folder. The cases cover
 * save and save-as round trips, overwrite prompts, failed and disabled writes, scanning folders
 * into menu ids, and refusing files that are not readable presets.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "gui/panels/FxUnitMenuHandler.h"
#include "gui/panels/FxModKnob.h"
#include "common/FileSizeLimit.h"
#include "common/FxPresetValues.h"
#include "common/TempFolderFixture.h"

#include <sys/stat.h>
#include <vector>

namespace
{
    using Handler = QvFxUnitMenuHandler;

    // A slot with the controls of an FX slot panel and none of its bindings.
    // Its type box writes defaults on every change, the worst a panel can do,
    // and its ways out to the desktop are recorded.
    struct FakeSlot : juce::Component, QvFxUnitMenuHandler
    {
        explicit FakeSlot (const juce::String& folder) : QvFxUnitMenuHandler (*this, folder)
        {
            // Combo ids start at 1 because JUCE keeps 0 for no selection, so type t gets id t + 1.
            for (int type = 0; type < FxUnitPresetFile::numFxTypes; ++type)
                typeBox.addItem ("type " + juce::String (type), type + 1);

            // Knobs and mix span 0 to 1, so a slider clamps any loaded value outside that range;
            // the clamping test depends on this.
            for (auto& knob : knobs)
                knob.setRange (0.0, 1.0);
            mix.setRange (0.0, 1.0);

            // Buttons toggle on click, so they hold an on or off state that a preset can save.
            for (auto& button : buttons)
                button.setClickingTogglesState (true);

            // Every type change overwrites all values, so a load that set the values before the
            // type would lose them; the round-trip test catches that order.
            typeBox.onChange = [this] { writeTypeDefaults(); };
        }

        // The notifications are synchronous, so every listener has run before this returns and
        // before any later value is set.
        void writeTypeDefaults()
        {
            ++typeChanges;
            for (auto& knob : knobs)
                knob.setValue (0.123, juce::sendNotificationSync);
            for (auto& mod : mods)
            {
                mod.depthSlider.setValue (0.5, juce::sendNotificationSync);
                mod.sourceSlider.setValue (0.0, juce::sendNotificationSync);
            }
            for (auto& button : buttons)
                button.setToggleState (false, juce::sendNotificationSync);
            mix.setValue (0.321, juce::sendNotificationSync);
        }

        // Hands the handler pointers to the fake's controls; the ten mod knobs go in pairs, mods
        // 2i and 2i+1 to mod slot i, e.g. slot 2 gets mods 4 and 5.
        FxUnitPresetControls fxPresetControls() override
        {
            FxUnitPresetControls c;
            c.typeBox = &typeBox;
            for (size_t k = 0; k < 4; ++k)
            {
                c.knobs[k] = &knobs[k];
                c.buttons[k] = &buttons[k];
            }
            c.mix = &mix;
            for (size_t i = 0; i < 5; ++i)
                c.modKnobs[i] = { &mods[2 * i], &mods[2 * i + 1] };
            return c;
        }

        // These counters let a test check that every apply that began also ended.
        void fxPresetApplyStarted() override  { ++applyStarts; }
        void fxPresetApplyFinished() override { ++applyEnds; }
        void fxPresetFolderChanged() override { ++folderChanges; }

        // Keeps the menu and its callback instead of showing anything, so a test can inspect the
        // menu or call the callback itself.
        void launchFxPresetMenu (juce::PopupMenu menu, const juce::PopupMenu::Options&, std::function<void (int)> onResult) override
        {
            shownMenus.push_back (std::move (menu));
            menuResult = std::move (onResult);
        }

        // Stores the title and pattern as one string, e.g. "save preset as... *.qvkorv", and keeps
        // only the latest flags and callback.
        void launchFxPresetChooser (const juce::String& title, const juce::File& start, const juce::String& pattern,
                                    int chooserFlagsIn, std::function<void (const juce::File&)> onResult) override
        {
            chooserTitles.add (title + " " + pattern);
            chooserStarts.add (start);
            chooserFlags = chooserFlagsIn;
            chooserResult = std::move (onResult);
        }

        // No answer is given here; the test calls `answer` later, which is how the question is
        // shown not to block.
        void askFxPresetOverwrite (juce::Component*, std::function<void (bool)> onAnswer) override
        {
            ++questions;
            answer = std::move (onAnswer);
        }

        void showFxPresetAlert (juce::Component*, const juce::String& message) override { alerts.add (message); }
        void openFxPresetFolder (const juce::File& folder) override                    { openedFolders.add (folder); }

        juce::ComboBox typeBox;
        std::array<juce::Slider, 4> knobs;
        std::array<juce::ToggleButton, 4> buttons;
        juce::Slider mix;
        std::array<FxModKnob, 10> mods;

        int typeChanges = 0, applyStarts = 0, applyEnds = 0, folderChanges = 0, questions = 0, chooserFlags = 0;
        std::vector<juce::PopupMenu> shownMenus;
        std::function<void (int)> menuResult;
        juce::Array<juce::File> chooserStarts;
        std::function<void (const juce::File&)> chooserResult;
        std::function<void (bool)> answer;
        juce::StringArray alerts, chooserTitles;
        juce::Array<juce::File> openedFolders;
    };

    // Sets the fake's controls as a user would, through the same path as a load.
    void setControls (FakeSlot& slot, const FxUnitPresetValues& v)
    {
        slot.applyFxUnitState (v);
    }

    struct FxUnitMenuHandlerTest : testhelpers::TempFolderFixture
    {
        void SetUp() override
        {
            // The base SetUp runs first so that `folder` exists before the slot is given its path.
            TempFolderFixture::SetUp();
            slot = std::make_unique<FakeSlot> (folder.getFullPathName());
        }

        // Save as `name` into the slot's folder through the menu and chooser.
        void saveAs (const juce::String& name)
        {
            // The slot is passed as the component the chooser belongs to; the stored chooser
            // callback is then called as if the user had picked a file.
            slot->handleFxPresetMenuResult (Handler::saveAsItem, slot.get());
            ASSERT_TRUE (slot->chooserResult != nullptr);
            // The name carries no extension; the tests that expect "Lead.qvkorv" show that the
            // handler appends it.
            slot->chooserResult (folder.getChildFile (name));
        }

        // Scans the folder and loads the entry whose path ends in `fileName`.
        bool loadByName (const juce::String& fileName)
        {
            juce::PopupMenu menu;
            // The scan fills fxPresetFiles, and loadFxUnitPreset takes an index into that list.
            // Matching on "/" plus the name keeps "xLead.qvkorv" from matching "Lead.qvkorv".
            slot->scanFxPresetFolder (menu, folder.getFullPathName());
            for (int i = 0; i < slot->fxPresetFiles.size(); ++i)
                if (slot->fxPresetFiles[i].endsWith ("/" + fileName))
                    return slot->loadFxUnitPreset (i);
            // A file that is not listed reports false, just as a failed load does.
            return false;
        }

        std::unique_ptr<FakeSlot> slot;
    };

    // The items of a menu as "text=id", sub-menus as "name[...]", separators as "|".
    juce::String describe (const juce::PopupMenu& menu)
    {
        juce::StringArray parts;
        // Sub-menus recurse, so nested menus show up as nested brackets.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSeparator)
                parts.add ("|");
            else if (item.subMenu != nullptr)
                parts.add (item.text + "[" + describe (*item.subMenu) + "]");
            else
                parts.add (item.text + "=" + juce::String (item.itemID));
        }
        return parts.joinIntoString (" ");
    }
}

TEST_F (FxUnitMenuHandlerTest, SaveAsThenLoadBringsBackEveryValueOfEveryType)
{
    // Every type is saved under the same name, so from the second type on save-as overwrites
    // Lead.qvkorv; the fake chooser never asks first.
    for (int type = 0; type < FxUnitPresetFile::numFxTypes; ++type)
    {
        SCOPED_TRACE (type);
        const auto saved = testhelpers::distinctPresetValues (type, 40 + type);
        setControls (*slot, saved);
        saveAs ("Lead");

        EXPECT_EQ (folder.getChildFile ("Lead.qvkorv").getFullPathName(), slot->currentFxPresetFile);
        EXPECT_EQ (juce::String ("Lead"), slot->fxPresetNameValue.toString());

        // Another type with other values, then the preset: its type changes
        // before its values land, so the type's defaults do not replace them.
        setControls (*slot, testhelpers::distinctPresetValues ((type + 5) % 23, 7));
        // The name is changed as well, so the load has to restore it.
        slot->fxPresetNameValue = "other";

        ASSERT_TRUE (loadByName ("Lead.qvkorv"));
        testhelpers::expectSamePresetValues (saved, slot->buildFxUnitState());
        EXPECT_EQ (juce::String ("Lead"), slot->fxPresetNameValue.toString());
    }

    // Every apply that began during the loads also finished.
    EXPECT_EQ (slot->applyStarts, slot->applyEnds);
    // The loads did go through the type box, so the defaults it writes really competed with the
    // loaded values.
    EXPECT_GT (slot->typeChanges, 0);
}

TEST_F (FxUnitMenuHandlerTest, SaveOverwritesOnlyAfterTheAnswerAndWithoutAName)
{
    // The two saves use different types, so the two file contents cannot match by chance.
    const auto first = testhelpers::distinctPresetValues (4, 1);
    setControls (*slot, first);
    saveAs ("Lead");
    const auto file = folder.getChildFile ("Lead.qvkorv");
    const auto firstText = file.loadFileAsString();

    const auto second = testhelpers::distinctPresetValues (12, 2);
    setControls (*slot, second);

    // The question waits for its answer without blocking; "Cancel" writes nothing.
    slot->handleFxPresetMenuResult (Handler::saveItem, slot.get());
    ASSERT_EQ (1, slot->questions);
    EXPECT_EQ (firstText, file.loadFileAsString());
    slot->answer (false);
    EXPECT_EQ (firstText, file.loadFileAsString());

    // The same Save, confirmed this time; Save writes to currentFxPresetFile without opening a
    // chooser.
    slot->handleFxPresetMenuResult (Handler::saveItem, slot.get());
    slot->answer (true);

    const auto loaded = FxUnitPresetFile::read (file);
    ASSERT_TRUE (loaded.has_value());
    testhelpers::expectSamePresetValues (second, loaded->values);
    // Save writes no preset name into the file, while the slot keeps "Lead" until the next load.
    EXPECT_TRUE (loaded->presetName.isEmpty());
    EXPECT_EQ (juce::String ("Lead"), slot->fxPresetNameValue.toString());
    EXPECT_TRUE (slot->alerts.isEmpty());

    // After loading it the slot's name is empty, as the file holds none.
    ASSERT_TRUE (loadByName ("Lead.qvkorv"));
    EXPECT_TRUE (slot->fxPresetNameValue.toString().isEmpty());
}

TEST_F (FxUnitMenuHandlerTest, FailedWritesAreShownAndLeaveFilesAsTheyWere)
{
    setControls (*slot, testhelpers::distinctPresetValues (2, 1));
    saveAs ("Lead");
    const auto file = folder.getChildFile ("Lead.qvkorv");
    const auto before = file.loadFileAsString();
    setControls (*slot, testhelpers::distinctPresetValues (9, 2));

    {
        // Writes are capped at 64 bytes inside this scope, so both the confirmed overwrite and the
        // save-as of "Pad" fail.
        testhelpers::ScopedFileSizeLimit limit (64);
        ASSERT_TRUE (limit.active);

        slot->handleFxPresetMenuResult (Handler::saveItem, slot.get());
        slot->answer (true);
        saveAs ("Pad");
    }

    // The failed overwrite leaves the old text in place, and no partial "Pad" file is left behind.
    EXPECT_EQ (before, file.loadFileAsString());
    EXPECT_FALSE (folder.getChildFile ("Pad.qvkorv").exists());
    EXPECT_EQ (file.getFullPathName(), slot->currentFxPresetFile) << "a failed save does not become the current file";
    // Each failed write raises its own alert, two in all.
    EXPECT_EQ ((juce::StringArray { Handler::saveFailedText, Handler::saveFailedText }), slot->alerts);
}

TEST_F (FxUnitMenuHandlerTest, DisabledSlotWritesNoFileAndSaysSo)
{
    // Disabling the parent disables the slot as well, because JUCE's isEnabled also checks the
    // parents.
    juce::Component parent;
    parent.addAndMakeVisible (*slot);
    parent.setEnabled (false);

    // The chooser still opens, since saveAs asserts on its callback, but the write is refused and
    // reported with the save-failed text.
    saveAs ("Lead");
    EXPECT_FALSE (folder.getChildFile ("Lead.qvkorv").exists());
    EXPECT_TRUE (slot->currentFxPresetFile.isEmpty());
    EXPECT_EQ (juce::StringArray { Handler::saveFailedText }, slot->alerts);

    parent.setEnabled (true);
    saveAs ("Lead");
    const auto before = folder.getChildFile ("Lead.qvkorv").loadFileAsString();
    // Disabled again after a good save, a confirmed overwrite leaves the file unchanged.
    parent.setEnabled (false);
    slot->handleFxPresetMenuResult (Handler::saveItem, slot.get());
    slot->answer (true);
    EXPECT_EQ (before, folder.getChildFile ("Lead.qvkorv").loadFileAsString());
    // The slot lives in the fixture and outlives this local parent, so it is detached before the
    // parent goes.
    parent.removeChildComponent (slot.get());
}

TEST_F (FxUnitMenuHandlerTest, SaveAsStartsInTheLastSaveFolderAndNeedsAFolder)
{
    // Each case gives the slot's preset-folder setting and its last save folder; "<folder>" and
    // "<sub>" are replaced with real paths.
    struct Case { const char* presetFolder; const char* lastSave; bool chooser; };
    const auto sub = folder.getChildFile ("Other").getFullPathName();

    // With no last save folder, an empty or relative setting gives a not-found alert and no
    // chooser; a last save folder, when set, takes precedence over the setting.
    const Case cases[] = {
        { "", "", false },
        { "relative/path", "", false },
        { "<folder>", "", true },
        { "", "<sub>", true },
        { "<folder>", "<sub>", true },
    };

    for (const auto& c : cases)
    {
        auto expand = [&] (const char* s) { return juce::String (s).replace ("<folder>", folder.getFullPathName()).replace ("<sub>", sub); };
        SCOPED_TRACE (juce::String (c.presetFolder) + " / " + c.lastSave);

        // A fresh slot per case, so the recorded calls start empty each time.
        FakeSlot fresh (expand (c.presetFolder));
        fresh.currentFxPresetFolder = expand (c.lastSave);
        fresh.handleFxPresetMenuResult (Handler::saveAsItem, &fresh);

        if (c.chooser)
        {
            ASSERT_EQ (1, fresh.chooserStarts.size());
            // The folder, made if missing, with "Preset" suggested: no name and no type to take one from.
            const juce::File startFolder (juce::String (c.lastSave).isNotEmpty() ? sub : folder.getFullPathName());
            EXPECT_EQ (startFolder.getChildFile ("Preset.qvkorv"), fresh.chooserStarts[0]);
            EXPECT_TRUE (startFolder.isDirectory());
            EXPECT_EQ (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                           | juce::FileBrowserComponent::warnAboutOverwriting, fresh.chooserFlags);
            EXPECT_TRUE (fresh.alerts.isEmpty());
            EXPECT_EQ (juce::StringArray { "save preset as... *.qvkorv" }, fresh.chooserTitles);
        }
        else
        {
            EXPECT_TRUE (fresh.chooserStarts.isEmpty());
            EXPECT_EQ (juce::StringArray { Handler::folderNotFoundText }, fresh.alerts);
        }
    }

    // A save into another folder is where this slot's next save starts; the setting stays.
    slot->handleFxPresetMenuResult (Handler::saveAsItem, slot.get());
    // A name with another extension still gets .qvkorv appended, so Keys.txt becomes
    // Keys.txt.qvkorv, and the missing Deep folder is created for it.
    slot->chooserResult (juce::File (sub).getChildFile ("Deep/Keys.txt"));
    EXPECT_TRUE (juce::File (sub).getChildFile ("Deep/Keys.txt.qvkorv").existsAsFile());
    EXPECT_EQ (folder.getFullPathName(), slot->fxPresetFolder);
    slot->handleFxPresetMenuResult (Handler::saveAsItem, slot.get());
    EXPECT_EQ (juce::File (sub).getChildFile ("Deep/Keys.txt.qvkorv"), slot->chooserStarts.getLast());

    // A cancelled chooser writes nothing.
    slot->chooserResult (juce::File());
    // The cancelled chooser added nothing beside Keys.txt.qvkorv.
    EXPECT_EQ (1, juce::File (sub).getChildFile ("Deep").getNumberOfChildFiles (juce::File::findFiles));
}

TEST_F (FxUnitMenuHandlerTest, MenuListsSubFoldersFirstThenTheFolderOwnPresets)
{
    for (auto* path : { "a.qvkorv", "b.qvkorv", "notes.txt", "Bass/x.qvkorv", "Bass/Deep/y.qvkorv", "Bass/.hid.qvkorv",
                        ".hidden/z.qvkorv", ".top.qvkorv", "name.with.dot.qvkorv", "Upper.QVKORV" })
        ASSERT_TRUE (folder.getChildFile (path).create());
    ASSERT_TRUE (folder.getChildFile ("Empty").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("dir.qvkorv").createDirectory());
    // A link back to the top must not send the scan round in circles.
    ASSERT_TRUE (folder.createSymbolicLink (folder.getChildFile ("Bass/Deep/loop"), true));

    // Ids count up from 1004 after the fixed items 1001 to 1003, in menu order, so
    // fxPresetFiles[id - 1004] is the file behind an id. Every sub-folder at any depth gets its
    // own top-level sub-menu, ordered by path, so Bass/Deep sits between Bass and Empty. Capitals
    // sort first, e.g. Upper comes before a.
    const auto menu = slot->buildFxPresetMenu();
    const auto text = describe (menu);

    // Folders in path order, each with its own files (hidden ones too); the
    // link is listed once, not followed round; the extension matches in any
    // case; at the top hidden files, other extensions and folders named like
    // presets are left out.
    EXPECT_EQ (juce::String ("Save as...=1001 | Bass[.hid=1004 x=1005] Deep[y=1006] loop[.top=1007 Upper=1008 a=1009 b=1010 name.with.dot=1011]"
                             " Empty[] dir.qvkorv[] Upper=1012 a=1013 b=1014 name.with.dot=1015 | Open Preset Folder=1002 Set Preset Folder=1003"),
               text);

    // Picking "a" loads the path stored for its id.
    EXPECT_EQ (folder.getChildFile ("a.qvkorv").getFullPathName(), slot->fxPresetFiles[1013 - 1004]);
}

TEST_F (FxUnitMenuHandlerTest, FixedItemsAndIdsOutsideTheListDoWhatTheySayOrNothing)
{
    // With no folder, or one that is not there, only the fixed items are there.
    for (const auto& missing : { juce::String(), folder.getChildFile ("gone").getFullPathName() })
    {
        FakeSlot noFolder (missing);
        EXPECT_EQ (juce::String ("Save as...=1001 | Open Preset Folder=1002 Set Preset Folder=1003"), describe (noFolder.buildFxPresetMenu()));
        EXPECT_TRUE (noFolder.fxPresetFiles.isEmpty());
        // Open Preset Folder with no usable folder gives an alert instead of opening anything.
        noFolder.handleFxPresetMenuResult (Handler::openFolderItem, &noFolder);
        EXPECT_EQ (juce::StringArray { Handler::folderNotFoundText }, noFolder.alerts);
        EXPECT_TRUE (noFolder.openedFolders.isEmpty());
    }

    slot->handleFxPresetMenuResult (Handler::openFolderItem, slot.get());
    EXPECT_EQ (juce::Array<juce::File> { folder }, slot->openedFolders);

    // Set Preset Folder: a folder chooser one level up; a choice is stored and announced.
    slot->handleFxPresetMenuResult (Handler::setFolderItem, slot.get());
    EXPECT_EQ (folder.getParentDirectory(), slot->chooserStarts.getLast());
    EXPECT_EQ (juce::String ("Select Preset Folder *"), slot->chooserTitles[slot->chooserTitles.size() - 1]);
    EXPECT_TRUE ((slot->chooserFlags & juce::FileBrowserComponent::canSelectDirectories) != 0);
    // A cancelled folder chooser stores nothing and sends no notice.
    slot->chooserResult (juce::File());
    EXPECT_EQ (0, slot->folderChanges);
    // The chosen folder is stored even though "New" was never created.
    slot->chooserResult (folder.getChildFile ("New"));
    EXPECT_EQ (folder.getChildFile ("New").getFullPathName(), slot->fxPresetFolder);
    EXPECT_EQ (1, slot->folderChanges);

    // Ids with no entry, and a dismissed menu, change nothing.
    ASSERT_TRUE (folder.getChildFile ("a.qvkorv").replaceWithText ("<qvkorv fxindex=\"3\"/>"));
    juce::PopupMenu menu;
    slot->scanFxPresetFolder (menu, folder.getFullPathName());
    const auto before = slot->buildFxUnitState();
    // Id 0 is a dismissed menu; the other ids miss both the fixed items and 1004, the only listed
    // file.
    for (int id : { 0, -1, 999, 1005, 5000 })
        slot->handleFxPresetMenuResult (id, slot.get());
    // A tolerance of 0.0 means every value must come back exactly as it was.
    testhelpers::expectSamePresetValues (before, slot->buildFxUnitState(), 0.0);
    EXPECT_EQ (0, slot->applyStarts);
}

TEST_F (FxUnitMenuHandlerTest, PresetsThatAreNoPresetsChangeNothing)
{
    setControls (*slot, testhelpers::distinctPresetValues (6, 3));
    const auto current = slot->buildFxUnitState();
    slot->fxPresetNameValue = "Keep";
    const auto appliesBefore = slot->applyStarts;

    // Each of these is refused: XML cut off after 200 characters, a DOCTYPE with an entity, plain
    // text, and a file padded to exceed maxFileBytes by the length of "<qvkorv/>".
    const std::pair<const char*, juce::String> files[] = {
        { "truncated.qvkorv", FxUnitPresetFile::toDocumentText (testhelpers::distinctPresetValues (1, 1), std::nullopt).substring (0, 200) },
        { "doctype.qvkorv", "<!DOCTYPE q [<!ENTITY e \"1\">]><qvkorv fxindex=\"&e;\"/>" },
        { "notxml.qvkorv", "just text" },
        { "huge.qvkorv", "<qvkorv/>" + juce::String::repeatedString (" ", (int) FxUnitPresetFile::maxFileBytes()) },
    };

    for (const auto& [name, text] : files)
    {
        SCOPED_TRACE (name);
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText (text));
        EXPECT_FALSE (loadByName (name));
        testhelpers::expectSamePresetValues (current, slot->buildFxUnitState(), 0.0);
        EXPECT_EQ (juce::String ("Keep"), slot->fxPresetNameValue.toString());
        EXPECT_TRUE (slot->currentFxPresetFile.isEmpty());
    }

    // A pipe listed like a preset is not read (which would wait for a writer).
    ASSERT_EQ (0, mkfifo (folder.getChildFile ("pipe.qvkorv").getFullPathName().toRawUTF8(), 0600));
    EXPECT_FALSE (loadByName ("pipe.qvkorv"));
    // The scan lists it, but the load refuses it.
    EXPECT_TRUE (slot->fxPresetFiles.contains (folder.getChildFile ("pipe.qvkorv").getFullPathName()));
    testhelpers::expectSamePresetValues (current, slot->buildFxUnitState(), 0.0);

    // A file gone between the scan and the pick.
    juce::PopupMenu menu;
    slot->scanFxPresetFolder (menu, folder.getFullPathName());
    // The file is deleted after the scan, so its listed path now points at nothing.
    folder.getChildFile ("doctype.qvkorv").deleteFile();
    EXPECT_FALSE (slot->loadFxUnitPreset (slot->fxPresetFiles.indexOf (folder.getChildFile ("doctype.qvkorv").getFullPathName())));
    // None of the refused files got as far as starting an apply.
    EXPECT_EQ (appliesBefore, slot->applyStarts);
}

TEST_F (FxUnitMenuHandlerTest, UnknownTypeLeavesTheTypeAloneAndValuesAreClamped)
{
    // "23" lies beyond the types 0 to 22 used in these tests, "-1" lies below them and "7.5" is
    // not a whole number; each one leaves type 6 in place.
    for (const auto* type : { "23", "-1", "7.5" })
    {
        SCOPED_TRACE (type);
        auto current = testhelpers::distinctPresetValues (6, 3);
        setControls (*slot, current);
        const auto changesBefore = slot->typeChanges;

        // Main knob values 4 and -2 are clamped to 1 and 0, and the source value 99 to 10, as the
        // checks below expect.
        ASSERT_TRUE (folder.getChildFile ("odd.qvkorv").replaceWithText (
            juce::String ("<qvkorv fxindex=\"") + type + "\" knobUnit1_mainknob=\"4\" knobUnit2_mainknob=\"-2\""
            " knobUnit1_modknob1_src=\"99\" sliderUnit_slider=\"0.25\" button1=\"1\"/>"));
        ASSERT_TRUE (loadByName ("odd.qvkorv"));

        const auto now = slot->buildFxUnitState();
        EXPECT_EQ (6, now.fxType);
        // The type did not change, so the type box wrote no defaults over the loaded values.
        EXPECT_EQ (changesBefore, slot->typeChanges);
        EXPECT_DOUBLE_EQ (1.0, now.knobs[0].value);
        EXPECT_DOUBLE_EQ (0.0, now.knobs[1].value);
        EXPECT_DOUBLE_EQ (10.0, now.knobs[0].mod[0].source);
        EXPECT_DOUBLE_EQ (0.25, now.mix.value);
        EXPECT_TRUE (now.buttons[0]);
        EXPECT_EQ (juce::String ("M4"), slot->mods[0].getSourceCaption()) << "the source display follows";
    }
}

TEST_F (FxUnitMenuHandlerTest, AnswersArrivingAfterTheSlotHasGoneDoNothing)
{
    saveAs ("Lead");

    // Collects the pending callbacks of an overwrite question, a save chooser and a folder chooser
    // before the slot goes.
    slot->handleFxPresetMenuResult (Handler::saveItem, slot.get());
    auto answer = slot->answer;
    slot->handleFxPresetMenuResult (Handler::saveAsItem, slot.get());
    auto saveChooserResult = slot->chooserResult;
    slot->handleFxPresetMenuResult (Handler::setFolderItem, slot.get());
    auto folderChooserResult = slot->chooserResult;

    // The slot is destroyed while all three are still pending, so each callback must notice this
    // and do nothing.
    slot.reset();

    answer (true);
    saveChooserResult (folder.getChildFile ("Late"));
    folderChooserResult (folder);
    // The late save-as wrote no "Late" file.
    EXPECT_FALSE (folder.getChildFile ("Late.qvkorv").exists());
}
