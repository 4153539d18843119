/*
 * Checks that every route by which a whole state reaches the processor clears its undo history.
 * Those routes are a preset menu step, a clipboard paste, a dropped preset file, and a host
 * restore both on the calling thread and on another thread. The fixture writes a preset archive
 * into a temporary folder and captures the same knob value as state text and as a host chunk. It
 * then opens a recording editor on the processor under test. Each load is preceded by an undoable
 * edit and followed by a wait until the knob shows the preset value.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/EditorRig.h"
#include "common/MessageLoop.h"
#include "common/TempFolderFixture.h"

#include <thread>

using testhelpers::plainValue;

namespace
{
    const juce::String knobId ("low_unit1_knob1");
    constexpr float presetValue = 0.1f;

    struct PresetLoadUndoTest : testhelpers::TempFolderFixture
    {
        // The comma expression runs forgetSettings before the processor is constructed, so
        // settings left by an earlier test are cleared first.
        std::unique_ptr<QvkorvelAudioProcessor> processorHolder { (testhelpers::forgetSettings(), new QvkorvelAudioProcessor()) };
        QvkorvelAudioProcessor& processor = *processorHolder;
        std::unique_ptr<testhelpers::RecordingEditor> editor;
        juce::File archive;
        juce::String stateText;
        juce::MemoryBlock hostChunk;

        void SetUp() override
        {
            TempFolderFixture::SetUp();
            // Points the preset folder at the temporary folder, so that stepping the preset menu
            // finds the archive written next.
            processor.presetFolderValue = folder.getFullPathName();
            archive = testhelpers::writePresetArchive (folder, "Zeta", presetValue);

            // A separate processor with only this knob changed supplies both the paste text and
            // the host chunk, so all five loads bring the same presetValue.
            QvkorvelAudioProcessor source;
            source.setParameterValue (source.getParameterIds().indexOf (knobId), presetValue);
            stateText = source.stateToXmlText();
            source.getStateInformation (hostChunk);

            // The editor is built after the state is captured, and the 300 ms loop lets its
            // start-up timers run before any edit.
            editor = std::make_unique<testhelpers::RecordingEditor> (processor);
            testhelpers::runMessageLoopFor (300);
        }

        void TearDown() override
        {
            // The editor is destroyed before the processor it was constructed on.
            editor.reset();
            processorHolder.reset();
            testhelpers::forgetSettings();
            TempFolderFixture::TearDown();
        }

        // An edit as a knob makes one: its own undo step, written into the
        // store's tree (which the store's timer would do a moment later).
        void edit (float value)
        {
            processor.getUndoManager().beginNewTransaction();
            processor.getValueTreeState()->getParameter (knobId)->setValueNotifyingHost (value);
            processor.getValueTreeState()->copyState();
        }

        void waitUntilLoaded()
        {
            // Waits up to 3000 ms until the editor is not busy, no preset change is queued, and
            // the knob is within 1e-6 of presetValue.
            EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return ! editor->isPresetLoadBusy()
                                                                        && ! processor.presetChangePending.load()
                                                                        && std::abs (plainValue (processor, knobId) - presetValue) < 1e-6f; },
                                                           3000));
            testhelpers::runMessageLoopFor (150);   // the store's timer and the applied-preset timer
        }
    };
}

// Every way a whole state arrives starts a fresh undo history: an edit made
// after it undoes to the loaded value and no further.
TEST_F (PresetLoadUndoTest, EveryKindOfLoadStartsAFreshUndoHistory)
{
    auto& undoManager = processor.getUndoManager();

    // Each entry pairs a name, reported by SCOPED_TRACE on failure, with a load whose lambda
    // captures the fixture by reference.
    const std::pair<const char*, std::function<void()>> loads[] = {
        { "preset menu pick", [&]
          {
              editor->stepPreset (true);
          } },
        { "paste", [&]
          {
              editor->clipboard = stateText;
              editor->mainMenuItemChosen (MainMenuItemId::PasteFromClipboard);
          } },
        { "dropped preset", [&]
          {
              editor->filesDropped ({ archive.getFullPathName() }, 0, 0);
          } },
        { "host restore", [&]
          {
              processor.setStateInformation (hostChunk.getData(), (int) hostChunk.getSize());
          } },
        { "host restore on another thread", [&]
          {
              // The restore runs on a std::thread that is joined before waiting, so this case
              // covers state set off the message thread.
              std::thread host ([&] { processor.setStateInformation (hostChunk.getData(), (int) hostChunk.getSize()); });
              host.join();
          } },
    };

    // The same processor serves every load, so each pass starts at the previous preset value. The
    // 0.9 edit moves the knob away and leaves one undo step.
    for (const auto& [name, load] : loads)
    {
        SCOPED_TRACE (name);

        edit (0.9f);
        ASSERT_TRUE (undoManager.canUndo());

        load();
        waitUntilLoaded();
        // After the load, nothing may undo back to the 0.9 edit.
        EXPECT_FALSE (undoManager.canUndo());

        edit (0.7f);
        // Undoing the 0.7 edit must land on presetValue with no step left. The 20 ms loop lets the
        // reverted value settle before it is read.
        ASSERT_TRUE (undoManager.undo());
        testhelpers::runMessageLoopFor (20);
        EXPECT_NEAR (plainValue (processor, knobId), presetValue, 1e-6f);
        EXPECT_FALSE (undoManager.canUndo());
    }
}
