/*
 * Opens the full editor on a processor fed by a background audio thread. It checks that the
 * modulation section shows envelope follower 1 from the stored window parameter, that its trace
 * and level strip move with the audio, and that closing the editor stops the processor's waveform
 * feed. The editor lives in an inner scope, so it is destroyed before the final check. The audio
 * thread is stopped and joined only after that check.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/AudioTestHelpers.h"
#include "common/EditorRig.h"
#include "common/MessageLoop.h"
#include "common/TestPaths.h"
#include "gui/panels/ModUnitMainPanel.h"
#include "gui/panels/XoverPanel.h"

#include <atomic>
#include <thread>

// The editor's main panel holds the crossover panel and the modulation section.
// With audio in another thread the selected source's trace moves and the strip
// follows; closing the editor stops the feeding.
namespace
{
    using ModSectionInEditor = testhelpers::FreshSettings;
}

TEST_F (ModSectionInEditor, FollowsRunningAudioAndStopsTheFeedWhenClosed)
{
    QvkorvelAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (44100.0, 256);
    processor.prepareToPlay (44100.0, 256);
    auto& state = *processor.getValueTreeState();
    auto& window = *state.getParameter ("mod_wndwsel");
    window.setValueNotifyingHost (window.convertTo0to1 (4.0f));   // envelope follower 1
    auto& macro = *state.getParameter ("macro2");
    macro.setValueNotifyingHost (0.7f);

    std::atomic<bool> running { true };
    // Captures by reference and loops until running is cleared.
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (3, 256);
        juce::MidiBuffer midi;

        for (int block = 0; running; ++block)
        {
            // Loud and quiet noise alternate every 40 blocks, so the follower output keeps
            // changing.
            testhelpers::fillNoise (buffer, (block / 40) % 2 == 0 ? 0.8f : 0.05f, block + 1);
            processor.processBlock (buffer, midi);
            // The short sleep paces the blocks instead of running them back to back.
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
    });

    {
        testhelpers::RecordingEditor editor (processor);
        auto* section = dynamic_cast<QvKORVEL_ModUnit_MainPanel*> (editor.getMainPanel()->getModPanel());
        auto* crossover = dynamic_cast<QvKORVEL_XoverPanel*> (editor.getMainPanel()->getXoverPanel());
        ASSERT_NE (section, nullptr);
        ASSERT_NE (crossover, nullptr);
        EXPECT_EQ (crossover->valueLabels[0].getText(), "254.95 Hz");

        // The button lights asynchronously, so the loop is run for up to 500 ms until it does.
        testhelpers::runMessageLoopUntil ([&] { return section->selectButtons[4].getToggleState(); }, 500);
        EXPECT_EQ (section->unitTabs.getCurrentContentComponent(), &section->envPanels[0]);

        auto& view = section->modSigDisplay.view;
        EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return view.getSweepIndex() > 30; }, 5000));
        const auto sweep = view.getSweepIndex();
        // A sweep index that keeps changing after the first 30 shows the feed is still arriving.
        EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return view.getSweepIndex() != sweep; }, 2000));
        EXPECT_FALSE (view.getTracePath().isEmpty());

        EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&]
        {
            const auto& bars = section->modAnimation.getBarPaths();
            // Bar 7 is macro2, set to 0.7, so it must fill more than half of its column.
            return bars.size() == 10 && bars[7].getBounds().getWidth() > 0.5f * section->modAnimation.barAreas[7].getWidth();
        }, 2000));

        // The whole editor with the crossover strip and the section, for a person to look at.
        const auto snapshot = editor.createComponentSnapshot (editor.getLocalBounds());
        auto file = testpaths::screenshotFolder().getChildFile ("editor_mod_and_crossover.png");
        file.getParentDirectory().createDirectory();
        // The old file is deleted first because FileOutputStream appends to an existing file.
        file.deleteFile();
        juce::FileOutputStream out (file);
        EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (snapshot, out));
    }

    // Checked after the editor scope closes, while the audio thread is still calling processBlock.
    EXPECT_FALSE (processor.waveformFeed.isActive()) << "a closed editor stops the feeding";

    // Cleared only after that check, so the feed is seen stopped while audio still runs.
    running = false;
    audio.join();
}
