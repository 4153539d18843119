#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/EditorRig.h"
#include "common/FreshHome.h"
#include "common/FxPresetValues.h"
#include "common/HomeScene.h"
#include "common/MessageLoop.h"
#include "common/PointerRig.h"
#include "common/TempFolderFixture.h"
#include "core/PluginProcessor.h"
#include "gui/panels/FxUnitMainPanel.h"

#include <map>

namespace
{
    // An FX slot whose menu, choosers and questions are recorded instead of shown.
    struct RecordingSlot : QvKORVEL_FxUnit_MainPanel
    {
        using QvKORVEL_FxUnit_MainPanel::QvKORVEL_FxUnit_MainPanel;

        void launchFxPresetMenu (juce::PopupMenu menu, const juce::PopupMenu::Options&, std::function<void (int)> onResult) override
        {
            menus.push_back (std::move (menu));
            menuResult = std::move (onResult);
        }

        void launchFxPresetChooser (const juce::String&, const juce::File& start, const juce::String&, int,
                                    std::function<void (const juce::File&)> onResult) override
        {
            chooserStart = start;
            chooserResult = std::move (onResult);
        }

        void askFxPresetOverwrite (juce::Component*, std::function<void (bool)> onAnswer) override { answer = std::move (onAnswer); }
        void showFxPresetAlert (juce::Component*, const juce::String& message) override           { alerts.add (message); }

        std::vector<juce::PopupMenu> menus;
        std::function<void (int)> menuResult;
        juce::File chooserStart;
        std::function<void (const juce::File&)> chooserResult;
        std::function<void (bool)> answer;
        juce::StringArray alerts;
    };

    // The unit's preset parameters by ID suffix, as plain values.
    std::map<juce::String, float> unitValues (juce::AudioProcessorValueTreeState& state, const juce::String& prefix)
    {
        juce::StringArray suffixes { "fxtype", "slider", "onoff" };
        for (int c = 1; c <= 5; ++c)
        {
            if (c <= 4)
                suffixes.addArray ({ "knob" + juce::String (c), "button" + juce::String (c) });
            for (int s = 1; s <= 2; ++s)
                suffixes.addArray ({ "moddep" + juce::String (c) + juce::String (s), "modsrc" + juce::String (c) + juce::String (s) });
        }

        std::map<juce::String, float> values;
        for (auto& suffix : suffixes)
        {
            auto* p = state.getParameter (prefix + suffix);
            EXPECT_NE (nullptr, p) << prefix + suffix;
            if (p != nullptr)
                values[suffix] = p->convertFrom0to1 (p->getValue());
        }
        return values;
    }

    void expectSameUnitValues (const std::map<juce::String, float>& expected, const std::map<juce::String, float>& actual)
    {
        for (const auto& [id, value] : expected)
            EXPECT_NEAR (value, actual.at (id), 1.0e-6) << id;
    }

    struct FxUnitPanelPresetTest : testhelpers::TempFolderFixture
    {
        void SetUp() override
        {
            testhelpers::forgetSettings();
            TempFolderFixture::SetUp();
            processor = std::make_unique<QvkorvelAudioProcessor>();
            slot = std::make_unique<RecordingSlot> (*processor->getValueTreeState(), 1, 2, folder.getFullPathName(), processor->loadingValue);
            slot->setSize (276, 155);
        }

        void TearDown() override
        {
            slot.reset();
            processor.reset();
            testhelpers::forgetSettings();
            TempFolderFixture::TearDown();
        }

        void saveAs (const juce::String& name)
        {
            slot->handleFxPresetMenuResult (QvFxUnitMenuHandler::saveAsItem, slot.get());
            ASSERT_TRUE (slot->chooserResult != nullptr);
            slot->chooserResult (folder.getChildFile (name));
        }

        bool load (const juce::String& name)
        {
            juce::PopupMenu menu;
            slot->scanFxPresetFolder (menu, folder.getFullPathName());
            return slot->loadFxUnitPreset (slot->fxPresetFiles.indexOf (folder.getChildFile (name + ".qvkorv").getFullPathName()));
        }

        juce::AudioProcessorValueTreeState& state() { return *processor->getValueTreeState(); }

        const juce::String prefix { "mid_unit3_" };
        std::unique_ptr<QvkorvelAudioProcessor> processor;
        std::unique_ptr<RecordingSlot> slot;
    };
}

TEST_F (FxUnitPanelPresetTest, EveryValueReachesItsOwnParameterAndComesBackFromTheFileForEveryType)
{
    for (int type = 0; type < FxUnitPresetFile::numFxTypes; ++type)
    {
        SCOPED_TRACE (type);
        const auto values = testhelpers::distinctPresetValues (type, 900 + type);
        slot->applyFxUnitState (values);

        // Each control lands on its own parameter.
        auto saved = unitValues (state(), prefix);
        EXPECT_EQ ((float) type, saved["fxtype"]);
        EXPECT_NEAR (values.mix.value, saved["slider"], 1.0e-6);
        for (int c = 0; c < 5; ++c)
        {
            const auto& control = c < 4 ? values.knobs[(size_t) c] : values.mix;
            const auto n = juce::String (c + 1);
            if (c < 4)
            {
                EXPECT_NEAR (control.value, saved["knob" + n], 1.0e-6) << c;
                EXPECT_EQ (values.buttons[(size_t) c] ? 1.0f : 0.0f, saved["button" + n]) << c;
            }
            for (int s = 0; s < 2; ++s)
            {
                EXPECT_NEAR (control.mod[(size_t) s].depth, saved["moddep" + n + juce::String (s + 1)], 1.0e-6) << c << s;
                EXPECT_EQ ((float) control.mod[(size_t) s].source, saved["modsrc" + n + juce::String (s + 1)]) << c << s;
            }
        }

        saveAs ("Lead");
        EXPECT_TRUE (slot->alerts.isEmpty());

        // The user picks another type (which writes its defaults) and turns the unit off.
        slot->pickFxType ((type + 7) % 23 + 1);
        slot->powerButton.setToggleState (false, juce::sendNotificationSync);
        slot->knobPanels[0].knob.setValue (0.987, juce::sendNotificationSync);

        ASSERT_TRUE (load ("Lead"));
        auto loaded = unitValues (state(), prefix);
        saved["onoff"] = 0.0f;   // the switch is not part of a preset
        expectSameUnitValues (saved, loaded);
        slot->powerButton.setToggleState (true, juce::sendNotificationSync);
    }

    // Once the loading flag has gone again, nothing has moved.
    const auto settled = unitValues (state(), prefix);
    ASSERT_TRUE (testhelpers::runMessageLoopUntil ([&] { return (int) processor->loadingValue.getValue() == 0; }, 2000));
    testhelpers::runMessageLoopFor (50);
    expectSameUnitValues (settled, unitValues (state(), prefix));
}

TEST_F (FxUnitPanelPresetTest, ALoadIsOneUndoStep)
{
    slot->applyFxUnitState (testhelpers::distinctPresetValues (3, 1));
    saveAs ("Lead");

    slot->pickFxType (11);
    slot->knobPanels[2].knob.setValue (0.11, juce::sendNotificationSync);
    state().copyState();
    const auto before = unitValues (state(), prefix);

    ASSERT_TRUE (load ("Lead"));
    EXPECT_EQ (3.0f, unitValues (state(), prefix)["fxtype"]);

    ASSERT_TRUE (state().undoManager->undo());
    expectSameUnitValues (before, unitValues (state(), prefix));
}

TEST_F (FxUnitPanelPresetTest, MenuButtonOpensTheMenuOfTheSettingsFolderOnlyInsideAnEditor)
{
    slot->applyFxUnitState (testhelpers::distinctPresetValues (5, 1));
    saveAs ("Lead");

    // Outside an editor: no menu, and the button is normal again.
    slot->menuButton.setState (juce::Button::buttonDown);
    slot->menuButton.onClick();
    EXPECT_TRUE (slot->menus.empty());
    EXPECT_EQ (juce::Button::buttonNormal, slot->menuButton.getState());

    testhelpers::RecordingEditor editor (*processor);
    editor.addChildComponent (*slot);
    processor->fxUnitPresetFolder = folder.getChildFile ("Shared").getFullPathName();
    ASSERT_TRUE (folder.getChildFile ("Shared").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("Shared/Pad.qvkorv").replaceWithText ("<qvkorv fxindex=\"22\"/>"));

    slot->menuButton.onClick();
    ASSERT_EQ (1u, slot->menus.size());
    EXPECT_EQ (processor->fxUnitPresetFolder, slot->fxPresetFolder);
    EXPECT_EQ (juce::StringArray { folder.getChildFile ("Shared/Pad.qvkorv").getFullPathName() }, slot->fxPresetFiles);

    slot->menuResult (QvFxUnitMenuHandler::firstPresetItem);
    EXPECT_EQ (22, slot->getFxType());

    // A folder chosen here becomes the setting, saved at once, for every slot's next menu.
    slot->handleFxPresetMenuResult (QvFxUnitMenuHandler::setFolderItem, slot.get());
    slot->chooserResult (folder);
    EXPECT_EQ (folder.getFullPathName(), processor->fxUnitPresetFolder);
    const auto settings = PluginSettingState::settingsFileOptions().getDefaultFile();
    EXPECT_TRUE (settings.loadFileAsString().contains (folder.getFullPathName()));

    // A menu answer after the slot has gone does nothing.
    auto lateAnswer = slot->menuResult;
    editor.removeChildComponent (slot.get());
    slot.reset();
    lateAnswer (QvFxUnitMenuHandler::firstPresetItem);
}

// A slot's "Open Preset Folder" goes through the editor, which says so in its
// message window when nothing can open the folder.
TEST_F (FxUnitPanelPresetTest, OpenPresetFolderGoesThroughTheEditor)
{
    testhelpers::RecordingEditor editor (*processor);
    editor.addChildComponent (*slot);

    slot->handleFxPresetMenuResult (QvFxUnitMenuHandler::openFolderItem, slot.get());
    EXPECT_EQ (editor.openedFolders, juce::Array<juce::File> { folder });

    editor.removeChildComponent (slot.get());
}

// The slot's menu opens inside the editor (which needs a display to place it);
// a slot closed while its menu is open is left alone by the menu's answer.
TEST (EditorOnDisplay, FxSlotPresetMenuOpensInTheEditorAndOutlivesItsSlotSafely)
{
    if (! testhelpers::hasDisplay())
        GTEST_SKIP() << "no display";

    testhelpers::forgetSettings();
    auto folder = juce::File::createTempFile ("fxpresets");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("Lead.qvkorv").replaceWithText ("<qvkorv fxindex=\"4\"/>"));

    {
        QvkorvelAudioProcessor processor;
        processor.fxUnitPresetFolder = folder.getFullPathName();
        testhelpers::RecordingEditor editor (processor);

        auto slot = std::make_unique<QvKORVEL_FxUnit_MainPanel> (*processor.getValueTreeState(), 0, 0, juce::String(),
                                                                 processor.loadingValue);
        editor.addAndMakeVisible (*slot);
        slot->setBounds (10, 10, 276, 155);

        const auto childrenBefore = editor.getNumChildComponents();
        slot->menuButton.onClick();
        EXPECT_GT (editor.getNumChildComponents(), childrenBefore);
        EXPECT_EQ (1, slot->fxPresetFiles.size());
        testhelpers::runMessageLoopFor (50);

        slot.reset();
        juce::PopupMenu::dismissAllActiveMenus();
        testhelpers::runMessageLoopFor (100);
    }

    folder.deleteRecursively();
    testhelpers::forgetSettings();
}

// On a first run the FX-unit preset folder does not exist: "Save as..." makes
// it, opens in it with the unit's type name suggested (or the current FX
// preset's name), and the saved preset shows in the slot's menu.
TEST (FxSlotFirstRun, SaveAsLandsInTheNewFxUnitPresetFolder)
{
    testhelpers::ScopedFreshHome home;
    const auto fxFolder = home.home.getChildFile ("Documents/Zantrel/QV-KORVEL_FxUnit");

    {
        QvkorvelAudioProcessor processor;
        ASSERT_EQ (processor.fxUnitPresetFolder, fxFolder.getFullPathName());
        RecordingSlot slot (*processor.getValueTreeState(), 0, 1, processor.fxUnitPresetFolder, processor.loadingValue);
        slot.setSize (276, 155);
        ASSERT_FALSE (fxFolder.exists());

        // An empty unit has no type name to offer.
        slot.handleFxPresetMenuResult (QvFxUnitMenuHandler::saveAsItem, &slot);
        EXPECT_TRUE (slot.alerts.isEmpty());
        EXPECT_TRUE (fxFolder.isDirectory());
        EXPECT_EQ (slot.chooserStart, fxFolder.getChildFile ("Preset.qvkorv"));

        slot.pickFxType (5);
        const auto typeName = slot.fxTypeBox.getText();
        ASSERT_TRUE (typeName.isNotEmpty());
        slot.handleFxPresetMenuResult (QvFxUnitMenuHandler::saveAsItem, &slot);
        EXPECT_EQ (slot.chooserStart, fxFolder.getChildFile (typeName + ".qvkorv"));

        // The user takes the suggestion.
        ASSERT_TRUE (slot.chooserResult != nullptr);
        slot.chooserResult (slot.chooserStart);
        EXPECT_TRUE (fxFolder.getChildFile (typeName + ".qvkorv").existsAsFile());

        slot.buildFxPresetMenu();
        EXPECT_EQ (slot.fxPresetFiles, juce::StringArray { fxFolder.getChildFile (typeName + ".qvkorv").getFullPathName() });

        // With a current FX preset, its name is suggested.
        slot.fxPresetNameValue = "Slap Back";
        slot.handleFxPresetMenuResult (QvFxUnitMenuHandler::saveAsItem, &slot);
        EXPECT_EQ (slot.chooserStart, fxFolder.getChildFile ("Slap Back.qvkorv"));
    }

    testhelpers::forgetSettings();
}

// With no home there is no FX-unit preset folder: "Save as..." says the folder
// is missing, opens no chooser and makes no folder anywhere.
TEST (FxSlotNoHome, SaveAsSaysTheFolderIsMissingAndMakesNothing)
{
    testhelpers::ScopedNoHome noHome;
    const auto before = noHome.contents();

    {
        QvkorvelAudioProcessor processor;
        EXPECT_EQ (processor.fxUnitPresetFolder, juce::String());
        RecordingSlot slot (*processor.getValueTreeState(), 0, 1, processor.fxUnitPresetFolder, processor.loadingValue);
        slot.setSize (276, 155);
        slot.pickFxType (5);

        slot.handleFxPresetMenuResult (QvFxUnitMenuHandler::saveAsItem, &slot);
        EXPECT_EQ (slot.alerts, juce::StringArray { QvFxUnitMenuHandler::folderNotFoundText });
        EXPECT_TRUE (slot.chooserResult == nullptr);

        slot.handleFxPresetMenuResult (QvFxUnitMenuHandler::openFolderItem, &slot);
        EXPECT_EQ (slot.alerts.size(), 2);
    }

    EXPECT_EQ (noHome.madeOutside (before), std::vector<std::string>());
}
