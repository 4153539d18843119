#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/EditorRig.h"
#include "common/MessageLoop.h"
#include "common/ScopedPath.h"
#include "common/TempFolderFixture.h"
#include "gui/panels/BandUnitMainPanel.h"
#include "gui/panels/FolderOpener.h"
#include "gui/panels/FxPanelMain.h"
#include "gui/panels/MessageWindow.h"

#include <cstdlib>
#include <unistd.h>

namespace
{
    using testhelpers::ScopedPath;

    // Shells started by this process that have ended and were never reaped.
    // (Only shells: JUCE's own display set-up may leave a "gsettings" behind
    // on a loaded machine.)
    int zombieShells()
    {
        const auto self = juce::String ((int) getpid());
        int count = 0;

        for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
        {
            // "pid (command) state ppid ...": the command may hold spaces.
            const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
            const auto command = stat.fromFirstOccurrenceOf ("(", false, false).upToLastOccurrenceOf (")", false, false);
            const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", "");

            if (fields.size() > 1 && fields[0] == "Z" && fields[1] == self && command == "sh")
                ++count;
        }

        return count;
    }

    struct FolderOpenerTest : testhelpers::TempFolderFixture
    {
        void SetUp() override
        {
            TempFolderFixture::SetUp();
            bin = folder.getChildFile ("bin");
            // A name that a shell would split or expand if it were not passed as one argument.
            presets = folder.getChildFile ("My Presets 'a' \"b\" $HOME;x");
            ASSERT_TRUE (bin.createDirectory());
            ASSERT_TRUE (presets.createDirectory());
        }

        // An xdg-open of our own, or none at all for an empty script.
        void installXdgOpen (const juce::String& script)
        {
            const auto tool = bin.getChildFile ("xdg-open");
            tool.deleteFile();

            if (script.isNotEmpty())
            {
                ASSERT_TRUE (tool.replaceWithText ("#!/bin/sh\n" + script + "\n", false, false, "\n"));
                ASSERT_TRUE (tool.setExecutePermission (true));
            }
        }

        juce::File bin, presets;
    };
}

// xdg-open missing, failing or working: a failure is reported with the folder,
// the folder reaches xdg-open as one argument, and no child is left unreaped.
TEST_F (FolderOpenerTest, ReportsFailuresAndLeavesNoChildBehind)
{
    const struct { const char* name; const char* script; bool fails; } cases[] = {
        { "no xdg-open", "", true },
        { "xdg-open cannot open it", "exit 4", true },
        { "xdg-open opens it", "printf '%s' \"$1\" > \"$0.argument\"", false },
    };

    ScopedPath path (bin);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        installXdgOpen (c.script);

        juce::Array<juce::File> failures;
        FolderOpener opener ([&] (const juce::File& f) { failures.add (f); });
        opener.open (presets);

        EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return opener.numPending() == 0; }, 5000));
        EXPECT_EQ (failures, c.fails ? juce::Array<juce::File> { presets } : juce::Array<juce::File>());
        EXPECT_EQ (zombieShells(), 0);
    }

    EXPECT_EQ (bin.getChildFile ("xdg-open.argument").loadFileAsString(), presets.getFullPathName());
}

// "Open Preset Folder" with nothing to open the folder says so in the
// editor's message window, with the folder's path, and leaves no zombie.
TEST_F (FolderOpenerTest, EditorSaysSoWhenNothingOpensThePresetFolder)
{
    testhelpers::forgetSettings();
    ScopedPath path (bin);
    installXdgOpen ({});

    {
        QvkorvelAudioProcessor processor;
        processor.presetFolderValue = presets.getFullPathName();
        QvkorvelAudioProcessorEditor editor (processor, &processor.levelMeters[0], &processor.levelMeters[1],
                                             &processor.levelMeters[2], &processor.levelMeters[3], &processor.levelMeters[4],
                                             &processor.levelMeters[5], &processor.levelMeters[6], &processor.levelMeters[7],
                                             &processor.waveformFeed, processor.fxOrders, processor.ModSignalValues,
                                             processor.loadingValue, processor.refreshValue);

        editor.mainMenuItemChosen (MainMenuItemId::OpenPresetFolder);

        EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return editor.getMessageWindow() != nullptr; }, 5000));
        testhelpers::runMessageLoopFor (100);
        EXPECT_EQ (zombieShells(), 0);

        ASSERT_NE (editor.getMessageWindow(), nullptr);
        EXPECT_TRUE (editor.getMessageWindow()->isVisible());
        EXPECT_EQ (editor.getMessageWindow()->getMessageText(),
                   juce::String (QvkorvelAudioProcessorEditor::folderNotOpenedText) + "\n" + presets.getFullPathName());
    }

    testhelpers::forgetSettings();
}

// "Open Preset Folder" from the main menu and from an FX slot's menu with
// nothing to open folders, and the editor closed at each point after: while
// the launches run, once the failure shows, and after it was clicked away.
TEST_F (FolderOpenerTest, EditorClosesAtAnyPointAfterTheFolderCouldNotBeOpened)
{
    testhelpers::forgetSettings();
    ScopedPath path (bin);
    installXdgOpen ({});

    enum class CloseWhen { launchesRunning, failureShown, failureDismissed };

    for (auto when : { CloseWhen::launchesRunning, CloseWhen::failureShown, CloseWhen::failureDismissed })
    {
        SCOPED_TRACE ((int) when);
        QvkorvelAudioProcessor processor;
        processor.presetFolderValue = presets.getFullPathName();
        processor.fxUnitPresetFolder = presets.getFullPathName();

        std::unique_ptr<juce::AudioProcessorEditor> editorHolder (processor.createEditorIfNeeded());
        auto* editor = dynamic_cast<QvkorvelAudioProcessorEditor*> (editorHolder.get());
        ASSERT_NE (editor, nullptr);
        auto& slot = editor->getMainPanel()->getBandPage (0)->getFxChain().getSlot (0);

        editor->mainMenuItemChosen (MainMenuItemId::OpenPresetFolder);
        slot.handleFxPresetMenuResult (QvFxUnitMenuHandler::openFolderItem, &slot);

        if (when != CloseWhen::launchesRunning)
        {
            EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return editor->getMessageWindow() != nullptr; }, 5000));
            testhelpers::runMessageLoopFor (300);
        }

        if (when == CloseWhen::failureDismissed)
        {
            editor->hideMessageWindow();
            testhelpers::runMessageLoopFor (100);
        }

        processor.editorBeingDeleted (editor);
        editorHolder.reset();
        testhelpers::runMessageLoopFor (300);
        EXPECT_EQ (zombieShells(), 0);
    }

    testhelpers::forgetSettings();
}
