/*
 * Drives the processor's queued preset change and its one-shot timers by pumping the message loop
 * until they fire. Each queued element is built from the processor's own state, with only
 * presetName and fxHideStates1 changed. One test checks that a later queued element replaces an
 * earlier one. Another checks the sequence of apply, fade-in request and loading flag. Others
 * cover the output fading out on a queue and back in after the apply, an element with another tag,
 * and the refresh flag with and without an editor. The start-up window and the preset-modified
 * timer are tested through the same pumping helpers.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/PluginProcessor.h"
#include "core/ProcessorTimerId.h"
#include "common/MessageLoop.h"

// These tests run the message loop so that the processor's one-shot timers fire.
namespace
{
    // At 48000 Hz, 480-sample blocks are 10 ms each, so 100 blocks make one second.
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 480;

    // Pumps for up to 3000 ms and returns whether the condition became true within that time.
    template <typename Condition>
    bool pumpUntil (Condition condition) { return testhelpers::runMessageLoopUntil (condition, 3000); }

    void pumpFor (int milliseconds) { testhelpers::runMessageLoopFor (milliseconds); }

    // Counts the changes of one UI-state property, in the order they happen.
    struct PropertyRecorder : juce::ValueTree::Listener
    {
        juce::ValueTree tree;
        juce::Identifier key;
        juce::StringArray seen;

        // The listener is added in the constructor and removed in the destructor, so the tree
        // never calls back into a destroyed recorder.
        PropertyRecorder (juce::ValueTree t, const juce::String& k) : tree (t), key (k) { tree.addListener (this); }
        ~PropertyRecorder() override { tree.removeListener (this); }

        void valueTreePropertyChanged (juce::ValueTree& t, const juce::Identifier& property) override
        {
            // Only changes of the watched key are kept, in arrival order. This lets a test see
            // whether an earlier queued value was ever applied.
            if (property == key)
                seen.add (t.getProperty (property).toString());
        }
    };

    // Starts from the current state, so every other attribute equals the processor's present
    // values.
    std::unique_ptr<juce::XmlElement> presetNamed (QvkorvelAudioProcessor& p, const juce::String& name, const juce::String& hideStates)
    {
        auto xml = p.createStateXml();
        xml->setAttribute ("presetName", name);
        xml->setAttribute ("fxHideStates1", hideStates);
        return xml;
    }

    // The first and last output sample of one block of constant input.
    std::pair<float, float> runBlock (QvkorvelAudioProcessor& p)
    {
        // Three channels, with only the first two filled with 0.5. Comparing the first and last
        // sample of channel 0 tells a steady gain from a fade.
        juce::AudioBuffer<float> buffer (3, blockSize);
        buffer.clear();
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, blockSize);

        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        return { buffer.getSample (0, 0), buffer.getSample (0, blockSize - 1) };
    }
}

TEST (PresetQueue, OnlyTheLatestQueuedElementIsAppliedOnce)
{
    QvkorvelAudioProcessor processor;
    // Records the fxHideStates1 property of the "uistate" child.
    PropertyRecorder recorder (processor.getValueTreeState()->state.getChildWithName ("uistate"), "fxHideStates1");

    // Queued back to back: JUCE's timers can fire several ms early, so a gap
    // shorter than the 30 ms apply delay cannot be relied on here.
    processor.queuePresetChange (presetNamed (processor, "First", "1_1_1_1_1"));
    // The second element is queued before the first can apply. The recorder must then see only
    // "0_0_0_0_0", and the name must become "Second".
    processor.queuePresetChange (presetNamed (processor, "Second", "0_0_0_0_0"));
    EXPECT_TRUE (processor.presetChangePending.load());
    // Queuing alone applies nothing: the name is still the initial "Preset".
    EXPECT_EQ (processor.getPresetName(), "Preset");

    ASSERT_TRUE (pumpUntil ([&] { return ! processor.presetChangePending.load(); }));
    // The extra 150 ms lets any later timer run, so a late apply of "First" would show in the
    // recorder.
    pumpFor (150);

    EXPECT_EQ (recorder.seen, juce::StringArray ({ "0_0_0_0_0" }));
    EXPECT_EQ (processor.getPresetName(), "Second");

    processor.queuePresetChange (nullptr);   // nothing to queue: nothing happens
    EXPECT_FALSE (processor.presetChangePending.load());
}

TEST (PresetQueue, ApplyThenFadeInThenLoadingEnds)
{
    QvkorvelAudioProcessor processor;
    processor.queuePresetChange (presetNamed (processor, "Timed", "1_1_1_1_1"));

    // Steps seen in the order they happen: applied (loading 1), fade-in asked (pending cleared), loading back to 0.
    juce::StringArray steps;
    // The lambda is polled on each loop pass and appends a step only after the previous one. A
    // step seen out of order is never recorded, and pumpUntil then times out.
    ASSERT_TRUE (pumpUntil ([&]
    {
        if (steps.isEmpty() && (int) processor.loadingValue.getValue() == 1)
            steps.add ("applied");
        if (steps.size() == 1 && ! processor.presetChangePending.load())
            steps.add ("fade-in");
        // loadingValue is void before any apply, and a void var converts to int 0. The isVoid
        // check stops that from counting as loading ended.
        if (steps.size() == 2 && ! processor.loadingValue.getValue().isVoid() && (int) processor.loadingValue.getValue() == 0)
            steps.add ("loaded");
        return steps.size() == 3;
    }));

    EXPECT_EQ (steps, juce::StringArray ({ "applied", "fade-in", "loaded" }));
    EXPECT_EQ (processor.getPresetName(), "Timed");
}

TEST (PresetQueue, OutputFadesOutWhenQueuedAndBackInAfterTheApply)
{
    QvkorvelAudioProcessor processor;
    // Three inputs and two outputs, matching the three-channel buffer that runBlock builds.
    processor.setPlayConfigDetails (3, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    // A second of audio lets the filters and FX units settle on the constant input.
    for (int i = 0; i < (int) sampleRate / blockSize; ++i)
        runBlock (processor);

    const auto steady = runBlock (processor);
    // After a second of constant input the block is flat: the first and last samples are equal.
    EXPECT_FLOAT_EQ (steady.first, steady.second);

    processor.queuePresetChange (presetNamed (processor, "Faded", "0_1_1_1_1"));
    // The very next block after queuing must fall, with its last sample below its first.
    const auto fadingOut = runBlock (processor);
    EXPECT_LT (fadingOut.second, fadingOut.first);

    ASSERT_TRUE (pumpUntil ([&] { return ! processor.presetChangePending.load(); }));
    // Once the pending flag clears, the following block must rise.
    const auto fadingIn = runBlock (processor);
    EXPECT_GT (fadingIn.second, fadingIn.first);
}

TEST (PresetQueue, ElementWithAnotherTagIsNotAppliedButTheTimersStillRun)
{
    QvkorvelAudioProcessor processor;
    auto xml = presetNamed (processor, "Other", "1_1_1_1_1");
    // With the tag changed, the name and hide states keep their defaults. The loading flag still
    // returns to 0, and the start-up window still closes.
    xml->setTagName ("NOTKORVEL");
    processor.queuePresetChange (std::move (xml));

    ASSERT_TRUE (pumpUntil ([&] { return ! processor.presetChangePending.load(); }));
    ASSERT_TRUE (pumpUntil ([&] { return ! processor.loadingValue.getValue().isVoid(); }));   // timer 8 fired
    EXPECT_EQ ((int) processor.loadingValue.getValue(), 0);
    EXPECT_EQ (processor.getPresetName(), "Preset");
    EXPECT_EQ (processor.getFxHideStates (0), "0_1_1_1_1");
    EXPECT_FALSE (processor.startupWindow.load());   // any apply ends the start-up window
}

TEST (PresetQueue, RefreshValueTogglesOnlyWhileAnEditorIsOpen)
{
    QvkorvelAudioProcessor processor;
    // applyPresetXml sets loadingValue to 1 at once, and a timer later returns it to 0. Each call
    // waits for that reset.
    auto applyAndWait = [&]
    {
        processor.applyPresetXml (processor.createStateXml().get());
        EXPECT_EQ ((int) processor.loadingValue.getValue(), 1);
        ASSERT_TRUE (pumpUntil ([&] { return (int) processor.loadingValue.getValue() == 0; }));
    };

    applyAndWait();
    // With no editor open, refreshValue is never set and stays void.
    EXPECT_TRUE (processor.refreshValue.getValue().isVoid());

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    ASSERT_EQ (processor.getActiveEditor(), editor.get());

    applyAndWait();
    // With an editor open, each apply flips refreshValue: 1 after the first, 0 after the second.
    EXPECT_EQ ((int) processor.refreshValue.getValue(), 1);
    applyAndWait();
    EXPECT_EQ ((int) processor.refreshValue.getValue(), 0);

    editor.reset();
    applyAndWait();
    // Once the editor is gone, an apply leaves refreshValue at 0.
    EXPECT_EQ ((int) processor.refreshValue.getValue(), 0);
}

TEST (ProcessorTimers, StartupWindowEndsAfterTwoSeconds)
{
    QvkorvelAudioProcessor processor;
    EXPECT_TRUE (processor.startupWindow.load());
    // One second in, the window is still open, and pumpUntil then sees it close within three
    // seconds.
    pumpFor (1000);
    EXPECT_TRUE (processor.startupWindow.load());
    EXPECT_TRUE (pumpUntil ([&] { return ! processor.startupWindow.load(); }));

    // After the window a restored "lockStates" is ignored.
    auto xml = processor.createStateXml();
    // A restored lockStates of "1_1_1_1" is dropped, and the value stays "0_0_0_0".
    xml->setAttribute ("lockStates", "1_1_1_1");
    processor.applyPresetXml (xml.get());
    EXPECT_EQ (processor.getLockStates(), "0_0_0_0");
}

TEST (ProcessorTimers, PresetModifiedTimerMarksTheNameOnce)
{
    QvkorvelAudioProcessor processor;
    processor.setPresetName ("Song");

    // The second start at 100 ms restarts the 300 ms interval. At 250 ms the first interval would
    // have expired, but the name is unchanged.
    processor.startTimer (presetModifiedTimer, 300);
    pumpFor (100);
    processor.startTimer (presetModifiedTimer, 300);   // restarts the interval
    pumpFor (150);
    EXPECT_EQ (processor.getPresetName(), "Song");

    ASSERT_TRUE (pumpUntil ([&] { return processor.getPresetName() != "Song"; }));
    // The asterisk is appended once, and the timer stops itself, so the name does not keep
    // growing.
    EXPECT_EQ (processor.getPresetName(), "Song*");
    EXPECT_FALSE (processor.isTimerRunning (presetModifiedTimer));
}
