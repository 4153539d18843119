/*
 * Builds and deletes the editor three times, checking its 1150 by 670 size and a drawn snapshot,
 * while a second thread feeds noise through processBlock the whole time.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/PluginProcessor.h"
#include "common/AudioTestHelpers.h"
#include "common/MessageLoop.h"

#include <atomic>
#include <thread>

// The editor opens at its design size, draws without a display, and can be
// opened and closed while another thread keeps processing audio.
TEST (Editor, OpensAtDesignSizeWhileAudioRuns)
{
    QvkorvelAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    // Prepared before the audio thread starts, so its first processBlock already sees 48 kHz and
    // 256-sample blocks.
    processor.prepareToPlay (48000.0, 256);

    std::atomic<bool> running { true };
    std::thread audio ([&]
    {
        // 256 samples matches the prepared block size.
        juce::AudioBuffer<float> buffer (3, 256);
        juce::MidiBuffer midi;

        while (running)
        {
            testhelpers::fillNoise (buffer, 0.5f);
            processor.processBlock (buffer, midi);
        }
    });

    for (int round = 0; round < 3; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 1150);
        EXPECT_EQ (editor->getHeight(), 670);

        testhelpers::runMessageLoopFor (50);
        const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
        EXPECT_EQ (snapshot.getWidth(), 1150);

        // Told before the unique_ptr deletes the editor at the end of this round.
        processor.editorBeingDeleted (editor.get());
    }

    // Joined before the processor goes out of scope, so no block runs on a destroyed processor.
    running = false;
    audio.join();
}
