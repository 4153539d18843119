#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/EditorPresetFixture.h"
#include "common/EditorRig.h"
#include "common/FreshHome.h"
#include "common/HomeScene.h"
#include "common/MessageLoop.h"
#include "gui/panels/MainPanel.h"
#include "gui/panels/MessageWindow.h"
#include "gui/panels/TooltipComponent.h"

using testhelpers::plainValue;

namespace
{
    const juce::String knobId ("low_unit1_knob1");

    struct EditorPresetTest : testhelpers::EditorPresetFixture
    {
        void setKnob (float value)
        {
            processor.setParameterValue (processor.getParameterIds().indexOf (knobId), value);
        }

        juce::StringArray filesInFolder() const
        {
            juce::StringArray names;
            for (auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
                names.add (f.getFileName());
            names.sort (false);
            return names;
        }
    };
}

// Overwrite leaves exactly the archive, with one ".qvpreset" entry, named after the file.
TEST_F (EditorPresetTest, OverwriteSaveRewritesTheArchive)
{
    const auto archive = testhelpers::writePresetArchive (folder, "Bass", 0.1f);
    processor.setPresetFilePath (archive.getFullPathName());
    processor.setPresetName ("Bass*");
    setKnob (0.7f);

    editor->mainMenuItemChosen (MainMenuItemId::SavePreset);

    EXPECT_EQ (filesInFolder(), juce::StringArray ("Bass.zip"));
    juce::ZipFile zip (archive);
    ASSERT_EQ (zip.getNumEntries(), 1);
    EXPECT_EQ (zip.getEntry (0)->filename, "Bass.qvpreset");
    EXPECT_EQ (processor.getPresetName(), "Bass");
    EXPECT_EQ (editor->chooserLaunches, 0);

    auto xml = PresetArchive::readFirstEntry (archive);
    ASSERT_NE (xml, nullptr);
    EXPECT_NEAR (xml->getDoubleAttribute (knobId), 0.7, 1e-6);
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Bass");
}

// A save that cannot write keeps the old archive and says so.
TEST_F (EditorPresetTest, FailingSaveKeepsTheOldArchive)
{
    const auto archive = testhelpers::writePresetArchive (folder, "Bass", 0.1f);
    juce::MemoryBlock before;
    ASSERT_TRUE (archive.loadFileAsData (before));

    // A folder with a file in it where the loose file would go makes the write fail, even for root.
    ASSERT_TRUE (folder.getChildFile ("Bass.qvpreset").getChildFile ("keep").create());
    processor.setPresetFilePath (archive.getFullPathName());
    processor.setPresetName ("Bass*");
    setKnob (0.7f);

    editor->mainMenuItemChosen (MainMenuItemId::SavePreset);

    juce::MemoryBlock after;
    ASSERT_TRUE (archive.loadFileAsData (after));
    EXPECT_EQ (before, after);
    EXPECT_EQ (processor.getPresetName(), "Bass*");
    ASSERT_NE (editor->getMessageWindow(), nullptr);
    EXPECT_TRUE (editor->getMessageWindow()->isVisible());
    EXPECT_TRUE (editor->getMessageWindow()->getMessageText().contains ("could not be saved"));
}

// With no current file, "Save" and "Save As" open the save-as chooser.
TEST_F (EditorPresetTest, SaveWithoutCurrentFileOpensTheChooser)
{
    processor.setPresetFilePath ("/somewhere/Old.zip");
    editor->mainMenuItemChosen (MainMenuItemId::InitializeAllParams);
    EXPECT_EQ (processor.getPresetName(), "init*");
    EXPECT_TRUE (processor.presetFilePath.isEmpty());

    editor->mainMenuItemChosen (MainMenuItemId::SavePreset);
    EXPECT_EQ (editor->chooserLaunches, 1);
    ASSERT_NE (editor->getSaveChooser(), nullptr);
    EXPECT_NE (editor->lastChooserFlags & juce::FileBrowserComponent::saveMode, 0);
    EXPECT_NE (editor->lastChooserFlags & juce::FileBrowserComponent::warnAboutOverwriting, 0);

    editor->mainMenuItemChosen (MainMenuItemId::SavePresetAs);
    EXPECT_EQ (editor->chooserLaunches, 2);
    EXPECT_TRUE (filesInFolder().isEmpty());

    // A chooser that answers after its editor closed changes nothing.
    auto lateAnswer = editor->chooserCallback;
    ASSERT_TRUE (lateAnswer != nullptr);
    editor.reset();
    juce::FileChooser cancelled ("save preset as...");
    lateAnswer (cancelled);
    EXPECT_TRUE (filesInFolder().isEmpty());
    EXPECT_EQ (processor.getPresetName(), "init*");
}

// "Initialize All Param Values" restores every default, one gesture per parameter.
TEST_F (EditorPresetTest, InitializeAllRestoresDefaultsWithGestures)
{
    struct GestureCounter : juce::AudioProcessorListener
    {
        int begins = 0, ends = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }
    } counter;

    setKnob (0.9f);
    processor.addListener (&counter);
    editor->mainMenuItemChosen (MainMenuItemId::InitializeAllParams);
    processor.removeListener (&counter);

    EXPECT_EQ (plainValue (processor, knobId), 0.5f);
    EXPECT_EQ (counter.begins, 613);
    EXPECT_EQ (counter.ends, 613);
}

// Drops: only a first entry ending exactly in ".zip", only real presets, one
// drop per 200 ms.
TEST_F (EditorPresetTest, DropRules)
{
    const auto preset = testhelpers::writePresetArchive (folder, "Lead", 0.2f);
    const auto other = testhelpers::writePresetArchive (folder, "Pad", 0.3f);

    EXPECT_TRUE (editor->isInterestedInFileDrag ({ preset.getFullPathName() }));
    EXPECT_FALSE (editor->isInterestedInFileDrag ({}));
    EXPECT_FALSE (editor->isInterestedInFileDrag ({ folder.getChildFile ("Lead.ZIP").getFullPathName() }));
    EXPECT_FALSE (editor->isInterestedInFileDrag ({ folder.getChildFile ("x.zip/preset").getFullPathName() }));
    EXPECT_FALSE (editor->isInterestedInFileDrag ({ "notes.txt", preset.getFullPathName() }));

    // Not presets: the current path stays and nothing is queued.
    processor.setPresetFilePath ("/kept/Current.zip");
    const juce::File notPresets[] = {
        testhelpers::writeZip (folder.getChildFile ("text.zip"), "readme.txt", "hello"),
        testhelpers::writeZip (folder.getChildFile ("other.zip"), "x.qvpreset", "<OTHER a=\"1\"/>"),
        testhelpers::writeZip (folder.getChildFile ("doctype.zip"), "x.qvpreset",
                               "<?xml version=\"1.0\"?><!DOCTYPE QVKORVEL [<!ENTITY e \"x\">]><QVKORVEL presetName=\"&e;\"/>"),
        folder.getChildFile ("missing.zip")
    };
    ASSERT_TRUE (folder.getChildFile ("dir.zip").createDirectory());

    for (auto& file : notPresets)
    {
        editor->filesDropped ({ file.getFullPathName() }, 0, 0);
        EXPECT_FALSE (processor.presetChangePending.load()) << file.getFileName();
        waitUntilIdle();
        EXPECT_EQ (processor.presetFilePath, "/kept/Current.zip") << file.getFileName();
    }

    editor->filesDropped ({ folder.getChildFile ("dir.zip").getFullPathName() }, 0, 0);
    waitUntilIdle();
    EXPECT_EQ (processor.presetFilePath, "/kept/Current.zip");

    // Two drops within 200 ms: only the first loads.
    editor->filesDropped ({ preset.getFullPathName(), other.getFullPathName() }, 0, 0);
    editor->filesDropped ({ other.getFullPathName() }, 0, 0);
    EXPECT_EQ (processor.presetFilePath, preset.getFullPathName());
    waitUntilIdle();
    EXPECT_NEAR (plainValue (processor, knobId), 0.2f, 1e-6f);
    EXPECT_EQ (processor.getPresetName(), "Lead");
}

// An archive larger than any preset can be is refused before the zip reader opens it.
TEST_F (EditorPresetTest, OversizedArchiveIsRefused)
{
    const auto big = folder.getChildFile ("Big.zip");
    {
        juce::FileOutputStream out (big);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (out.setPosition (PresetArchive::maxArchiveBytes + 1));
        out.writeByte (0);
    }

    EXPECT_FALSE (PresetArchive::hasPlausibleArchiveSize (big));
    EXPECT_FALSE (editor->loadPresetFile (big.getFullPathName()));
    EXPECT_FALSE (processor.presetChangePending.load());
}

// Copy and paste round trip; bad pastes change nothing and say why.
TEST_F (EditorPresetTest, ClipboardRoundTripAndBadPastes)
{
    setKnob (0.8f);
    processor.setPresetName ("Copied");
    editor->mainMenuItemChosen (MainMenuItemId::CopyPresetToClipboard);
    EXPECT_TRUE (editor->clipboard.startsWith ("<?xml"));

    setKnob (0.1f);
    processor.setPresetName ("Other");
    editor->mainMenuItemChosen (MainMenuItemId::PasteFromClipboard);
    EXPECT_TRUE (processor.presetChangePending.load());
    waitUntilIdle();
    EXPECT_NEAR (plainValue (processor, knobId), 0.8f, 1e-6f);
    EXPECT_EQ (processor.getPresetName(), "Copied");

    EXPECT_EQ (editor->getMessageWindow(), nullptr);

    juce::String huge ("<QVKORVEL ");
    huge << juce::String::repeatedString ("a=\"1\" ", 200000) << "/>";

    using Editor = QvkorvelAudioProcessorEditor;
    const struct { juce::String text; const char* message; } badPastes[] = {
        { "not xml at all", Editor::pasteNoPresetText },
        { "<OTHER presetName=\"x\" low_unit1_knob1=\"0.3\"/>", Editor::pasteNoPresetText },
        { "<QVKORVEL presetName=\"cut\" low_unit1_knob1=\"0.3\"", Editor::pasteNoPresetText },
        { "<?xml version=\"1.0\"?><!DOCTYPE QVKORVEL [<!ENTITY e \"x\">]><QVKORVEL presetName=\"&e;\" low_unit1_knob1=\"0.3\"/>",
          Editor::pasteNoPresetText },
        { huge, Editor::pasteTooLargeText },
        { {}, Editor::pasteNoTextText },
    };

    for (const auto& paste : badPastes)
    {
        SCOPED_TRACE (paste.text.substring (0, 40));
        editor->hideMessageWindow();
        editor->clipboard = paste.text;
        editor->mainMenuItemChosen (MainMenuItemId::PasteFromClipboard);
        EXPECT_FALSE (processor.presetChangePending.load());
        testhelpers::runMessageLoopFor (40);
        EXPECT_NEAR (plainValue (processor, knobId), 0.8f, 1e-6f);
        EXPECT_EQ (processor.getPresetName(), "Copied");

        auto* window = editor->getMessageWindow();
        ASSERT_NE (window, nullptr);
        EXPECT_TRUE (window->isVisible());
        EXPECT_EQ (window->getMessageText(), paste.message);
    }
}

// Undo and redo through the top bar; the preset name gets its "*" after a change.
TEST_F (EditorPresetTest, TopBarUndoRedoAndModifiedMark)
{
    auto& bar = editor->getMainPanel()->getTopBar();
    auto& undoManager = processor.getUndoManager();
    auto* parameter = processor.getValueTreeState()->getParameter (knobId);

    testhelpers::runMessageLoopFor (400);   // the editor's own start-up settles
    processor.setPresetName ("Lead");
    testhelpers::runMessageLoopFor (50);
    EXPECT_EQ (bar.getButton (QvPluginMenuPanel::preset).getButtonText(), "Lead");

    undoManager.clearUndoHistory();
    undoManager.beginNewTransaction();
    parameter->setValueNotifyingHost (0.9f);

    // The store writes the change into its tree (undoably) from its own timer.
    ASSERT_TRUE (testhelpers::runMessageLoopUntil ([&] { return undoManager.canUndo(); }, 2000));
    ASSERT_TRUE (testhelpers::runMessageLoopUntil ([&]
                 { return bar.getButton (QvPluginMenuPanel::preset).getButtonText() == "Lead*"; }, 2000));

    bar.getButton (QvPluginMenuPanel::undo).onClick();
    EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return plainValue (processor, knobId) == 0.5f; }, 2000));

    bar.getButton (QvPluginMenuPanel::redo).onClick();
    EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return std::abs (plainValue (processor, knobId) - 0.9f) < 1e-6f; }, 2000));

    // An empty name leaves the last shown one.
    processor.setPresetName ({});
    testhelpers::runMessageLoopFor (50);
    EXPECT_EQ (bar.getButton (QvPluginMenuPanel::preset).getButtonText(), "Lead*");
}

// About shows the program's own message window over the whole editor; a click hides it.
TEST_F (EditorPresetTest, AboutWindowAndOtherCommands)
{
    editor->mainMenuItemChosen (MainMenuItemId::About);
    auto* window = editor->getMessageWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getBounds(), editor->getLocalBounds());
    EXPECT_TRUE (window->getMessageText().contains ("VST is a trademark of Steinberg Media Technologies GmbH"));

    window->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                         window, window, juce::Time(), {}, juce::Time(), 1, false));
    EXPECT_FALSE (window->isVisible());

    editor->mainMenuItemChosen (MainMenuItemId::OpenPresetFolder);
    ASSERT_EQ (editor->openedFolders.size(), 1);
    EXPECT_EQ (editor->openedFolders[0], folder);

    processor.presetFolderValue = folder.getChildFile ("gone").getFullPathName();
    editor->mainMenuItemChosen (MainMenuItemId::OpenPresetFolder);
    processor.presetFolderValue = juce::String();
    editor->mainMenuItemChosen (MainMenuItemId::OpenPresetFolder);
    EXPECT_EQ (editor->alerts, juce::StringArray ({ "Presets folder not found!", "Presets folder not found!" }));

    editor->mainMenuItemChosen (MainMenuItemId::VisitMakerSite);
    editor->mainMenuItemChosen (MainMenuItemId::BugReport);
    EXPECT_EQ (editor->openedLinks, (std::vector<int> { 0, 2 }));

    const bool popups = processor.popupDisplayState;
    editor->mainMenuItemChosen (MainMenuItemId::PopupParamValueDisplay);
    EXPECT_NE (processor.popupDisplayState, popups);

    for (int reserved : { 100000004, 100000005, 100000017, 100000011, 100000036 })
        editor->mainMenuItemChosen (reserved);
    EXPECT_FALSE (editor->isPresetLoadBusy());
}

// "Save" opens the overwrite window in a call-out over the main panel;
// "Overwrite" saves the current file and closes the call-out.
TEST_F (EditorPresetTest, OverwriteWindowSavesAndCloses)
{
    const auto archive = testhelpers::writePresetArchive (folder, "Keys", 0.1f);
    processor.setPresetFilePath (archive.getFullPathName());
    setKnob (0.6f);

    auto* panel = editor->getMainPanel();
    panel->getTopBar().getButton (QvPluginMenuPanel::save).onClick();

    juce::CallOutBox* box = nullptr;
    for (auto* child : panel->getChildren())
        if (auto* candidate = dynamic_cast<juce::CallOutBox*> (child))
            box = candidate;

    ASSERT_NE (box, nullptr);
    auto* window = dynamic_cast<QvOverWritePresetWndw*> (box->getChildComponent (0));
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getWidth(), (int) ((float) (panel->getTopBarArea().getWidth() - 2) * 0.25f));
    EXPECT_EQ (window->getChoiceButton (0).getButtonText(), "Overwrite");
    EXPECT_EQ (window->getChoiceButton (1).getButtonText(), "Save as new");

    window->getChoiceButton (0).onClick();
    testhelpers::runMessageLoopFor (50);

    auto xml = PresetArchive::readFirstEntry (archive);
    ASSERT_NE (xml, nullptr);
    EXPECT_NEAR (xml->getDoubleAttribute (knobId), 0.6, 1e-6);
    EXPECT_EQ (editor->chooserLaunches, 0);

    for (auto* child : panel->getChildren())
        EXPECT_EQ (dynamic_cast<juce::CallOutBox*> (child), nullptr);
}

// The tooltip line reads the tooltip of the component under the mouse.
TEST (TooltipLine, TipOfATooltipClientOnly)
{
    juce::TextButton withTip, withoutTip;
    withTip.setTooltip ("Save  :  overwrites current active preset");
    juce::Component plain;

    EXPECT_EQ (TooltipComponent::getTipFor (&withTip), "Save  :  overwrites current active preset");
    EXPECT_EQ (TooltipComponent::getTipFor (&withoutTip), "");
    EXPECT_EQ (TooltipComponent::getTipFor (&plain), "");
    EXPECT_EQ (TooltipComponent::getTipFor (nullptr), "");

    TooltipComponent line;
    EXPECT_EQ (line.getName(), "tooltip");
    EXPECT_TRUE (line.getText().isEmpty());
}

// On a first run the preset folder does not exist: "Save As" makes it, opens
// in it with the preset's name suggested, and what is saved there shows in
// the preset menu and the arrows' list.
TEST (EditorFirstRun, SaveAsLandsInTheNewPresetFolder)
{
    testhelpers::ScopedFreshHome home;
    const auto presetFolder = home.home.getChildFile ("Documents/Zantrel/QV-KORVEL");

    {
        QvkorvelAudioProcessor processor;
        testhelpers::RecordingEditor editor (processor);
        ASSERT_EQ (processor.presetFolderValue.toString(), presetFolder.getFullPathName());
        ASSERT_FALSE (presetFolder.exists());

        editor.mainMenuItemChosen (MainMenuItemId::SavePresetAs);
        EXPECT_EQ (editor.chooserLaunches, 1);
        EXPECT_TRUE (presetFolder.isDirectory());
        EXPECT_EQ (editor.getSaveChooserStart(), presetFolder.getChildFile ("Preset.zip"));

        // The user takes the suggestion: the chooser answers with that file.
        ASSERT_TRUE (processor.savePresetAsFile (editor.getSaveChooserStart()));

        QvMainMenuHandler menus;
        juce::PopupMenu menu;
        menus.buildPresetMenu (menu, processor.presetFolderValue.toString(), {});
        EXPECT_EQ (menus.presetPaths, juce::StringArray { presetFolder.getChildFile ("Preset.zip").getFullPathName() });

        // The suggestion is the current preset's name without its modified mark.
        processor.setPresetName ("Warm Pad*");
        processor.presetFileFolder.clear();
        editor.mainMenuItemChosen (MainMenuItemId::SavePresetAs);
        EXPECT_EQ (editor.getSaveChooserStart(), presetFolder.getChildFile ("Warm Pad.zip"));
    }

    testhelpers::forgetSettings();
}

// With no home there is no preset folder: "Save As" says that the presets
// folder is missing, as "Open Preset Folder" does, opens no chooser and makes
// no folder anywhere.
TEST (EditorNoHome, SaveAsSaysThePresetsFolderIsMissingAndMakesNothing)
{
    testhelpers::ScopedNoHome noHome;
    const auto before = noHome.contents();

    {
        QvkorvelAudioProcessor processor;
        testhelpers::RecordingEditor editor (processor);
        EXPECT_EQ (processor.presetFolderValue.toString(), juce::String());

        editor.mainMenuItemChosen (MainMenuItemId::SavePresetAs);
        EXPECT_EQ (editor.chooserLaunches, 0);
        EXPECT_EQ (editor.alerts, juce::StringArray { QvkorvelAudioProcessorEditor::presetsFolderNotFoundText });

        // The alert is the one "Open Preset Folder" shows.
        editor.mainMenuItemChosen (MainMenuItemId::OpenPresetFolder);
        EXPECT_EQ (editor.alerts, juce::StringArray ({ "Presets folder not found!", "Presets folder not found!" }));

        // A preset with no file yet takes the same way for a plain "Save".
        editor.mainMenuItemChosen (MainMenuItemId::SavePreset);
        EXPECT_EQ (editor.chooserLaunches, 0);
        EXPECT_EQ (editor.alerts.size(), 3);
    }

    EXPECT_EQ (noHome.madeOutside (before), std::vector<std::string>());
}
