#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/EditorRig.h"
#include "common/MessageLoop.h"
#include "common/PointerRig.h"

// Pop-up menus need a display to place themselves; these run when the test
// binary has one (ctest starts a copy of it under Xvfb) and skip otherwise.

// Both menus open inside the editor; closing the editor with a menu open
// leaves nothing behind that could call it.
TEST (EditorOnDisplay, MenusOpenInsideTheEditorAndDieWithIt)
{
    if (! testhelpers::hasDisplay())
        GTEST_SKIP() << "no display";

    testhelpers::forgetSettings();
    auto folder = juce::File::createTempFile ("presets");
    ASSERT_TRUE (folder.createDirectory());
    testhelpers::writePresetArchive (folder, "Alpha");

    for (int menu = 0; menu < 2; ++menu)
    {
        QvkorvelAudioProcessor processor;
        processor.presetFolderValue = folder.getFullPathName();
        auto editor = std::make_unique<testhelpers::RecordingEditor> (processor);
        auto& bar = editor->getMainPanel()->getTopBar();
        const auto childrenBefore = editor->getNumChildComponents();

        if (menu == 0)
            bar.getButton (QvPluginMenuPanel::menu).onClick();
        else
            bar.getButton (QvPluginMenuPanel::preset).onClick();

        EXPECT_GT (editor->getNumChildComponents(), childrenBefore) << menu;
        testhelpers::runMessageLoopFor (100);
        EXPECT_EQ (editor->presetPaths.size(), menu == 1 ? 1 : 0);

        editor.reset();
        testhelpers::runMessageLoopFor (100);
    }

    folder.deleteRecursively();
    testhelpers::forgetSettings();
}
