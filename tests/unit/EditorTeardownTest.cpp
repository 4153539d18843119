#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/AudioThread.h"
#include "common/EditorRig.h"
#include "common/MessageLoop.h"
#include "common/PointerRig.h"
#include "common/ScopedPath.h"
#include "common/ThreadStops.h"
#include "fx/FxNodeBuilder.h"
#include "gui/panels/BandUnitMainPanel.h"
#include "gui/panels/FxPanelMain.h"
#include "gui/toolkit/QvLevelMeterUnit.h"

#include <atomic>
#include <thread>

namespace
{
    // The sanitizer build runs several times slower: fewer rounds of the same paths.
   #if QVK_SANITIZE
    constexpr int editorRounds = 16;
   #else
    constexpr int editorRounds = 200;
   #endif

    const juce::String meterThreadName ("Meter Thread");

}

// A thread that a loaded machine keeps from leaving is waited for, however
// long that takes: JUCE kills a thread that outlasts a timed stop, and on
// Linux the killed thread's unwinding aborts the host. The hold keeps each
// thread away for longer than its old timed stop allowed (half a second for
// the meter thread, five for the node builder), so the old stops always kill.
TEST (ThreadStops, AThreadSlowToLeaveIsWaitedForNotKilled)
{
    struct MeterUnit
    {
        std::array<LevelMeterFeed, 2> feeds;
        QvLevelMeterUnit unit { &feeds[0], &feeds[1] };
    };

    struct Case
    {
        const char* threadName;
        int holdMs;
        std::function<std::shared_ptr<void>()> makeOwner;
    };

    const Case cases[] = {
        { "Meter Thread", 1000, [] { return std::make_shared<MeterUnit>(); } },
        // The process's one builder, held here alone (it goes with its last holder).
        { "FX Node Builder", 5500, [] { return std::make_shared<juce::SharedResourcePointer<FxNodeBuilder>>(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.threadName);
        ASSERT_TRUE (testhelpers::noThreadNamedWithin (c.threadName, 5000)) << "an earlier owner still runs one";

        testhelpers::LogRecorder log;
        auto owner = c.makeOwner();
        testhelpers::ThreadHold hold (c.threadName);
        ASSERT_TRUE (hold.isHolding());

        hold.releaseAfter (c.holdMs);
        owner.reset();

        EXPECT_TRUE (hold.wasReleased()) << "the stop returned before the thread left";
        EXPECT_FALSE (log.sawThreadKilled());
        EXPECT_TRUE (testhelpers::noThreadNamedWithin (c.threadName, 5000));
    }
}

// Editors opened and closed over and over on a loaded machine with audio
// running, half of them the way JUCE 7.0.5's VST2 wrapper opens one: it builds
// an editor for the window size, deletes it at once and builds the one it
// shows. Every thread of each editor ends with it, none by force, and the
// plug-in's last thread ends with the processor. (Whether a timed stop would
// run out here depends on the load; the hold above shows it every time.)
TEST (EditorTeardown, EditorsBuiltAndDeletedUnderLoadEndEveryThread)
{
    testhelpers::forgetSettings();
    testhelpers::LogRecorder log;
    {
        QvkorvelAudioProcessor processor;
        testhelpers::AudioThread audio (processor);
        testhelpers::BusyLoad load (1);

        for (int round = 0; round < editorRounds; ++round)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);

            if (round % 2 == 1)
            {
                processor.editorBeingDeleted (editor.get());
                editor.reset (processor.createEditorIfNeeded());
            }

            testhelpers::runMessageLoopFor (round % 5);
            processor.editorBeingDeleted (editor.get());
            editor.reset();
        }
    }

    EXPECT_FALSE (log.sawThreadKilled());
    EXPECT_TRUE (testhelpers::noThreadNamedWithin (meterThreadName, 5000));
    EXPECT_TRUE (testhelpers::noThreadNamedWithin ("FX Node Builder", 5000));
    testhelpers::forgetSettings();
}

namespace
{
    enum class Close { deleteAtOnce, likeTheVst2Wrapper };

    // Closes the editor as a host does: deleted in its window, or the way
    // JUCE 7.0.5's VST2 wrapper closes it: every menu dismissed, the modal
    // component ended, the window detached, then deleted (at once here, not
    // at the wrapper's next tick).
    void closeEditor (QvkorvelAudioProcessor& processor, std::unique_ptr<juce::AudioProcessorEditor>& editor, Close how)
    {
        if (how == Close::likeTheVst2Wrapper)
        {
            juce::PopupMenu::dismissAllActiveMenus();

            if (auto* modal = juce::Component::getCurrentlyModalComponent())
                modal->exitModalState (0);

            editor->removeFromDesktop();
        }

        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }
}

// The editor closed right after a menu, a chooser, an alert or "Open Preset
// Folder" (with nothing to open folders) opened, in a real window, closed as
// either wrapper closes it. Whatever answers later (a dismissed menu, a
// cancelled chooser, a failure report) finds nothing of the editor to call.
TEST (EditorOnDisplay, EditorClosesRightAfterAMenuChooserOrFailureOpened)
{
    if (! testhelpers::hasDisplay())
        GTEST_SKIP() << "no display";

    testhelpers::forgetSettings();
    juce::TemporaryFile holder;
    const auto root = holder.getFile();
    const auto presets = root.getChildFile ("presets");
    ASSERT_TRUE (root.getChildFile ("bin").createDirectory());
    ASSERT_TRUE (presets.createDirectory());
    testhelpers::writePresetArchive (presets, "Alpha");
    testhelpers::ScopedPath noXdgOpen (root.getChildFile ("bin"));

    using Slot = QvKORVEL_FxUnit_MainPanel;
    using Editor = QvkorvelAudioProcessorEditor;

    struct Opener
    {
        const char* name;
        bool showsModal;   // a menu, chooser or alert
        std::function<void (Editor&, Slot&)> open;
    };

    const auto openFolderTwice = [] (Editor& editor, Slot& slot)
    {
        editor.mainMenuItemChosen (MainMenuItemId::OpenPresetFolder);
        slot.handleFxPresetMenuResult (QvFxUnitMenuHandler::openFolderItem, &slot);
    };

    const Opener openers[] = {
        { "main menu", true, [] (Editor& e, Slot&) { e.getMainPanel()->getTopBar().getButton (QvPluginMenuPanel::menu).onClick(); } },
        { "preset menu", true, [] (Editor& e, Slot&) { e.getMainPanel()->getTopBar().getButton (QvPluginMenuPanel::preset).onClick(); } },
        { "FX slot preset menu", true, [] (Editor&, Slot& s) { s.showFxPresetMenu(); } },
        { "FX type menu", true, [] (Editor&, Slot& s) { s.fxTypeBox.showPopup(); } },
        { "modulation source menu", true, [] (Editor&, Slot& s) { s.knobPanels[0].modKnobs[0].showSourceMenu(); } },
        { "save-as chooser", true, [] (Editor& e, Slot&) { e.mainMenuItemChosen (MainMenuItemId::SavePresetAs); } },
        { "preset folder chooser", true, [] (Editor& e, Slot&) { e.mainMenuItemChosen (MainMenuItemId::SetPresetFolder); } },
        { "FX slot save chooser", true, [] (Editor&, Slot& s) { s.handleFxPresetMenuResult (QvFxUnitMenuHandler::saveAsItem, &s); } },
        { "FX slot folder chooser", true, [] (Editor&, Slot& s) { s.handleFxPresetMenuResult (QvFxUnitMenuHandler::setFolderItem, &s); } },
        { "folder-not-found alert", true, [] (Editor&, Slot& s)
          {
              s.fxPresetFolder = {};
              s.handleFxPresetMenuResult (QvFxUnitMenuHandler::openFolderItem, &s);
          } },
        { "Open Preset Folder, launches running", false, openFolderTwice },
        { "Open Preset Folder, failure shown", false, [openFolderTwice] (Editor& e, Slot& s)
          {
              openFolderTwice (e, s);
              EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return e.getMessageWindow() != nullptr; }, 5000));
          } },
    };

    for (const auto& opener : openers)
    {
        for (auto how : { Close::deleteAtOnce, Close::likeTheVst2Wrapper })
        {
            SCOPED_TRACE (juce::String (opener.name) + (how == Close::deleteAtOnce ? ", deleted at once" : ", closed like VST2"));
            QvkorvelAudioProcessor processor;
            processor.presetFolderValue = presets.getFullPathName();
            processor.fxUnitPresetFolder = presets.getFullPathName();

            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
            auto& ours = dynamic_cast<Editor&> (*editor);
            testhelpers::tolerateXErrors();
            editor->addToDesktop (0);
            editor->setVisible (true);
            testhelpers::runMessageLoopFor (20);

            opener.open (ours, ours.getMainPanel()->getBandPage (0)->getFxChain().getSlot (0));
            EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), opener.showsModal ? 1 : 0);
            closeEditor (processor, editor, how);

            if (how == Close::likeTheVst2Wrapper)
                EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);

            // Late answers: menus dismissed, choosers and alerts cancelled, the failure's poll.
            testhelpers::runMessageLoopFor (100);
            juce::PopupMenu::dismissAllActiveMenus();
            juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
            testhelpers::runMessageLoopFor (100);
            EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
        }
    }

    testhelpers::forgetSettings();
}
