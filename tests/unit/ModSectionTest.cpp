/*
 * Exercises the modulation section and its sub-panels without an editor. It covers source buttons
 * that set the window parameter and switch pages, the macro display toggle, fixed layouts at given
 * sizes, drag items carrying source names, and parameter bindings of the LFO, follower and macro
 * pages. It also checks the level strip and trace under a running audio thread, and writes PNG
 * snapshots. SectionFixture builds a processor and a section bound to its state, waveform feed and
 * ModSignalValues, then attaches parameters and runs the message loop briefly so asynchronous
 * updates settle. Its plain and setPlain helpers convert between a parameter's own range and the
 * 0..1 value it stores.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/AudioTestHelpers.h"
#include "common/MessageLoop.h"
#include "common/TestPaths.h"
#include "core/PluginProcessor.h"
#include "gui/panels/ModUnitMainPanel.h"
#include "gui/toolkit/QvCLAF_Base.h"

#include <atomic>
#include <thread>

namespace
{
    struct SectionFixture : ::testing::Test
    {
        // Sizing, attaching and a short loop run happen here, so each test starts from a laid-out,
        // bound section with pending updates delivered.
        SectionFixture()
        {
            section.setSize (289, 298);
            section.attachParams (state());
            testhelpers::runMessageLoopFor (20);
        }

        juce::AudioProcessorValueTreeState& state() { return *processor.getValueTreeState(); }

        float plain (const juce::String& id)
        {
            auto& p = *state().getParameter (id);
            // Converts the stored normalised value back to the parameter's own range, so window
            // indices compare as whole numbers.
            return p.convertFrom0to1 (p.getValue());
        }

        void setPlain (const juce::String& id, float value)
        {
            auto& p = *state().getParameter (id);
            p.setValueNotifyingHost (p.convertTo0to1 (value));
        }

        // Returns the first lit button among the six source buttons, or -1 when none is lit. The
        // macro button at index 6 is not scanned.
        int litSelectButton()
        {
            for (int i = 0; i < 6; ++i)
                if (section.selectButtons[(size_t) i].getToggleState())
                    return i;
            return -1;
        }

        juce::SharedResourcePointer<ColourPalette> palette;
        QvkorvelAudioProcessor processor;
        // Declared after processor because its initialiser reads the processor's state, feed and
        // ModSignalValues; member order builds processor first.
        QvKORVEL_ModUnit_MainPanel section { state(), processor.waveformFeed, processor.ModSignalValues };
    };
}

TEST_F (SectionFixture, SelectButtonsChooseThePageTheWaveformSourceAndItsColour)
{
    // Buttons 0 and 2 map to palette entry 15, and buttons 4 and 5 to entry 16.
    struct Case { int button; int paletteEntry; };

    // The order jumps around, so each click moves away from a different previous selection.
    for (auto c : { Case { 5, 16 }, Case { 2, 15 }, Case { 4, 16 }, Case { 0, 15 } })
    {
        section.selectButtons[(size_t) c.button].triggerClick();
        testhelpers::runMessageLoopFor (20);

        EXPECT_EQ (plain ("mod_wndwsel"), (float) c.button);
        EXPECT_EQ (section.unitTabs.getCurrentTabIndex(), c.button);
        EXPECT_EQ (litSelectButton(), c.button);
        // The trace colour follows the family of the chosen source.
        EXPECT_EQ (section.modSigDisplay.view.getLineColour(), palette->get (c.paletteEntry));
    }

    // Clicking the lit button again changes nothing.
    section.selectButtons[0].triggerClick();
    testhelpers::runMessageLoopFor (20);
    EXPECT_EQ (plain ("mod_wndwsel"), 0.0f);
    EXPECT_EQ (litSelectButton(), 0);
}

TEST_F (SectionFixture, TheHostSelectingAWindowSelectsItsButtonAndPage)
{
    setPlain ("mod_wndwsel", 2.0f);
    // Host changes reach the buttons asynchronously, so the test waits up to 500 ms.
    testhelpers::runMessageLoopUntil ([this] { return litSelectButton() == 2; }, 500);

    EXPECT_EQ (litSelectButton(), 2);
    EXPECT_EQ (section.unitTabs.getCurrentTabIndex(), 2);
    // Window 2 shows the third LFO page, and window 5 below shows the second follower page.
    EXPECT_EQ (section.unitTabs.getCurrentContentComponent(), &section.lfoPanels[2]);

    setPlain ("mod_wndwsel", 5.0f);
    testhelpers::runMessageLoopUntil ([this] { return litSelectButton() == 5; }, 500);
    EXPECT_EQ (section.unitTabs.getCurrentContentComponent(), &section.envPanels[1]);

    // The macro window shows the macro knobs and keeps showing them.
    for (int round = 0; round < 2; ++round)
    {
        // Window 6 also sets macrodisp_onoff to 1. The second round checks that leaving through
        // window 5 and coming back shows the macros again.
        setPlain ("mod_wndwsel", 6.0f);
        testhelpers::runMessageLoopFor (30);
        EXPECT_TRUE (section.macroPanel.isVisible()) << round;
        EXPECT_EQ (plain ("macrodisp_onoff"), 1.0f);
        setPlain ("mod_wndwsel", 5.0f);
        testhelpers::runMessageLoopFor (30);
    }
}

TEST_F (SectionFixture, MacroTogglesOnlyTheMacroDisplay)
{
    section.selectButtons[3].triggerClick();
    testhelpers::runMessageLoopFor (20);
    ASSERT_FALSE (section.macroPanel.isVisible());
    ASSERT_TRUE (section.modSigDisplay.isVisible());

    // The macro button toggles only the display: the window stays at 3 and the tab and lit button
    // are unchanged.
    section.selectButtons[6].triggerClick();
    testhelpers::runMessageLoopFor (20);
    EXPECT_EQ (plain ("macrodisp_onoff"), 1.0f);
    EXPECT_EQ (plain ("mod_wndwsel"), 3.0f);
    EXPECT_TRUE (section.macroPanel.isVisible());
    EXPECT_FALSE (section.modSigDisplay.isVisible());
    EXPECT_EQ (section.unitTabs.getCurrentTabIndex(), 3);
    EXPECT_EQ (litSelectButton(), 3);

    // From the host (or undo) as well.
    setPlain ("macrodisp_onoff", 0.0f);
    testhelpers::runMessageLoopFor (20);
    // Switching the display off from the parameter brings back the trace and still keeps window 3.
    EXPECT_FALSE (section.macroPanel.isVisible());
    EXPECT_TRUE (section.modSigDisplay.isVisible());
    EXPECT_EQ (plain ("mod_wndwsel"), 3.0f);
}

TEST (ModSection, LaysOutItemsButtonsAndPagesFromItsSize)
{
    QvkorvelAudioProcessor processor;
    QvKORVEL_ModUnit_MainPanel section (*processor.getValueTreeState(), processor.waveformFeed, processor.ModSignalValues);
    // No attachParams here, so the layout depends on size alone.
    section.setSize (400, 300);

    EXPECT_EQ (section.modLabel.getBounds(), juce::Rectangle<int> (9, 9, 49, 17));

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (section.selectButtons[(size_t) i].getBounds(), juce::Rectangle<int> (60 + 32 * i, 44, 31, 31)) << i;

    // The wide macro button starts at 60 + 6 × 32 = 252 and ends at 379, like the drag items and
    // the strip.
    EXPECT_EQ (section.selectButtons[6].getBounds(), juce::Rectangle<int> (252, 44, 127, 31));

    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (section.dragItems[i]->getBounds(), juce::Rectangle<int> (60 + 32 * i, 16, 31, 26)) << i;

    EXPECT_EQ (section.modAnimation.getBounds(), juce::Rectangle<int> (60, 11, 319, 3));
    EXPECT_EQ (section.unitArea, juce::Rectangle<float> (5.5f, 84.3f, 389.0f, 125.7f));
    EXPECT_EQ (section.lowerArea, juce::Rectangle<int> (6, 222, 389, 69));
    // The trace display and the macro panel share lowerArea and take turns being visible.
    EXPECT_EQ (section.modSigDisplay.getBounds(), section.lowerArea);
    EXPECT_EQ (section.macroPanel.getBounds(), section.lowerArea);
}

TEST (ModSection, DragItemsSendTheirSourceNamesAndTheMacroButtonItsQuarters)
{
    QvkorvelAudioProcessor processor;
    QvKORVEL_ModUnit_MainPanel section (*processor.getValueTreeState(), processor.waveformFeed, processor.ModSignalValues);
    const juce::StringArray expected { "lfo1", "lfo2", "lfo3", "lfo4", "env1", "env2", "macro1", "macro2", "macro3", "macro4" };

    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (section.dragItems[i]->getItemName(), expected[i]);

    // A source button maps to its own item whatever the x offset.
    EXPECT_EQ (QvModSelButton::dragItemIndexFor (4, 100, 31), 4);
    const int w = 127;
    EXPECT_EQ (QvModSelButton::dragItemIndexFor (6, 0, w), 6);
    // Offsets 0, 38, 63 and 126 into the 127-pixel macro button select items 6, 7, 8 and 9, so
    // macros 1 to 4 run in order across its width.
    EXPECT_EQ (QvModSelButton::dragItemIndexFor (6, (int) (0.3 * w), w), 7);
    EXPECT_EQ (QvModSelButton::dragItemIndexFor (6, (int) (0.5f * (float) w), w), 8);
    EXPECT_EQ (QvModSelButton::dragItemIndexFor (6, w - 1, w), 9);

    EXPECT_EQ (DraggableItemBase::dragImageArea (31, 26), juce::Rectangle<int> (3, 1, 25, 24));
}

//==============================================================================
TEST (ModUnitPanels, LfoPanelBindsItsWaveKnobsAndOptions)
{
    QvkorvelAudioProcessor processor;
    auto& state = *processor.getValueTreeState();
    LfoUnitPanel panel;
    // Index 1 binds the lfo_unit2 parameters; panel indices count from 0 while IDs count from 1.
    panel.attachParams (state, 1);

    const char* ids[] = { "lfo_unit2_rate", "lfo_unit2_ph", "lfo_unit2_offst", "lfo_unit2_jit", "lfo_unit2_wid", "lfo_unit2_smth" };

    for (int i = 0; i < LfoUnitPanel::numKnobs; ++i)
    {
        // sendNotificationSync pushes the value through at once, so the parameter reads it back
        // without a message-loop run.
        panel.knobs[(size_t) i].setValue (0.3 + 0.05 * i, juce::sendNotificationSync);
        EXPECT_NEAR (state.getParameter (ids[i])->getValue(), 0.3 + 0.05 * i, 1.0e-6) << ids[i];
    }

    const char* buttonIds[] = { "lfo_unit2_sync", "lfo_unit2_inv", "lfo_unit2_squ", "lfo_unit2_sat" };

    for (int i = 0; i < LfoUnitPanel::numButtons; ++i)
    {
        panel.optionButtons[(size_t) i].setToggleState (true, juce::sendNotificationSync);
        EXPECT_EQ (state.getParameter (buttonIds[i])->getValue(), 1.0f) << buttonIds[i];
    }

    // The wave selector: a click sets the wave, the host lights the button one cycle later.
    auto& wave = *state.getParameter ("lfo_unit2_wave");
    panel.waveSelector.waveButtons[3].triggerClick();
    testhelpers::runMessageLoopFor (20);
    EXPECT_EQ (wave.convertFrom0to1 (wave.getValue()), 3.0f);

    // A host-side change lights only button 5 once the loop has run.
    wave.setValueNotifyingHost (wave.convertTo0to1 (5.0f));
    testhelpers::runMessageLoopFor (20);

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (panel.waveSelector.waveButtons[(size_t) i].getToggleState(), i == 5) << i;

    EXPECT_EQ (panel.waveSelector.waveButtons[5].getButtonText(), "UpDown");

    // Clicking the lit button keeps it lit.
    panel.waveSelector.waveButtons[5].triggerClick();
    testhelpers::runMessageLoopFor (20);
    EXPECT_TRUE (panel.waveSelector.waveButtons[5].getToggleState());
    EXPECT_EQ (wave.convertFrom0to1 (wave.getValue()), 5.0f);
}

TEST (ModUnitPanels, LfoRateTextFollowsTheSyncButton)
{
    QvkorvelAudioProcessor processor;
    LfoUnitPanel panel;
    // Index 0 binds the first LFO.
    panel.attachParams (*processor.getValueTreeState(), 0);
    auto& rate = panel.knobs[LfoUnitPanel::rateKnob];
    auto& sync = panel.optionButtons[LfoUnitPanel::syncButton];

    sync.setToggleState (false, juce::sendNotificationSync);
    // Sync off shows knob positions as Hz; for example, 0.5 reads 0.44 Hz.
    EXPECT_EQ (rate.getTextFromValue (0.25), "0.06 Hz");
    EXPECT_EQ (rate.getTextFromValue (0.5), "0.44 Hz");
    EXPECT_EQ (rate.getTextFromValue (0.75), "2.99 Hz");

    sync.setToggleState (true, juce::sendNotificationSync);
    // Sync on shows note lengths from 16/1 at 0 to 1/64 at 1. Positions 0.5185 and 0.52 fall on
    // either side of the step between 1/2T and 1/4.
    EXPECT_EQ (rate.getTextFromValue (0.0), "16/1");
    EXPECT_EQ (rate.getTextFromValue (0.5185), "1/2T");
    EXPECT_EQ (rate.getTextFromValue (0.52), "1/4");
    EXPECT_EQ (rate.getTextFromValue (1.0), "1/64");

    // Offset snaps near its centre, Jitter does not.
    EXPECT_EQ (panel.knobs[LfoUnitPanel::offsetKnob].snapValue (0.495, juce::Slider::absoluteDrag), 0.5);
    EXPECT_EQ (panel.knobs[LfoUnitPanel::jitterKnob].snapValue (0.495, juce::Slider::absoluteDrag), 0.495);
}

TEST (ModUnitPanels, FollowerAndMacroPanelsBindTheirParameters)
{
    QvkorvelAudioProcessor processor;
    auto& state = *processor.getValueTreeState();

    EnvFUnitPanel env;
    env.attachParams (state, 1);
    // Eight IDs in knob order, including the delay and amp sliders.
    const char* envIds[] = { "env_unit2_hp", "env_unit2_lp", "env_unit2_atk", "env_unit2_rel",
                             "env_unit2_gain", "env_unit2_smth", "env_unit2_amp", "env_unit2_delay" };

    for (int i = 0; i < EnvFUnitPanel::numKnobs; ++i)
    {
        env.knobs[(size_t) i].setValue (0.2 + 0.05 * i, juce::sendNotificationSync);
        EXPECT_NEAR (state.getParameter (envIds[i])->getValue(), 0.2 + 0.05 * i, 1.0e-6) << envIds[i];
    }

    env.optionButtons[EnvFUnitPanel::invertButton].setToggleState (true, juce::sendNotificationSync);
    env.optionButtons[EnvFUnitPanel::sidechainButton].setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (state.getParameter ("env_unit2_inv")->getValue(), 1.0f);
    EXPECT_EQ (state.getParameter ("env_unit2_sc")->getValue(), 1.0f);

    MacroPanel macros;
    macros.attachParams (state);

    for (int k = 0; k < MacroPanel::numMacros; ++k)
    {
        auto& macro = *state.getParameter ("macro" + juce::String (k + 1));
        macro.setValueNotifyingHost (0.1f * (float) (k + 1));
        // The knob shows the host value straight away, without a message-loop run.
        EXPECT_NEAR (macros.knobs[(size_t) k].getValue(), 0.1 * (k + 1), 1.0e-6) << k;
        EXPECT_EQ (macros.knobs[(size_t) k].getName(), "Macro" + juce::String (k + 1));
    }
}

TEST (ModUnitPanels, LaysOutTheirControls)
{
    LfoUnitPanel lfo;
    // The size matches unitArea rounded to whole pixels.
    lfo.setSize (389, 126);
    EXPECT_EQ (lfo.waveSelector.getBounds(), juce::Rectangle<int> (13, 7, 85, 111));
    EXPECT_EQ (lfo.knobs[LfoUnitPanel::rateKnob].getBounds(), juce::Rectangle<int> (106, 9, 68, 51));
    EXPECT_EQ (lfo.knobs[LfoUnitPanel::phaseKnob].getBounds(), juce::Rectangle<int> (180, 9, 68, 51));
    EXPECT_EQ (lfo.knobs[LfoUnitPanel::offsetKnob].getBounds(), juce::Rectangle<int> (106, 65, 68, 51));
    EXPECT_EQ (lfo.knobs[LfoUnitPanel::jitterKnob].getBounds(), juce::Rectangle<int> (180, 65, 68, 51));

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (lfo.optionButtons[(size_t) i].getBounds(), juce::Rectangle<int> (258, 13 + 26 * i, 48, 21)) << i;

    EXPECT_EQ (lfo.widthLabel.getBounds(), juce::Rectangle<int> (318, 10, 56, 11));
    EXPECT_EQ (lfo.knobs[LfoUnitPanel::widthSlider].getBounds(), juce::Rectangle<int> (318, 23, 56, 68));
    EXPECT_EQ (lfo.knobs[LfoUnitPanel::smoothKnob].getBounds(), juce::Rectangle<int> (318, 93, 56, 26));

    EnvFUnitPanel env;
    env.setSize (389, 126);
    EXPECT_EQ (env.delayLabel.getBounds(), juce::Rectangle<int> (11, 13, 50, 12));
    EXPECT_EQ (env.knobs[EnvFUnitPanel::delaySlider].getBounds(), juce::Rectangle<int> (11, 30, 50, 84));
    EXPECT_EQ (env.ampLabel.getBounds(), juce::Rectangle<int> (324, 13, 50, 12));
    EXPECT_EQ (env.knobs[EnvFUnitPanel::ampSlider].getBounds(), juce::Rectangle<int> (324, 30, 50, 84));
    EXPECT_EQ (env.knobs[EnvFUnitPanel::hpKnob].getBounds(), juce::Rectangle<int> (72, 10, 57, 50));
    EXPECT_EQ (env.knobs[EnvFUnitPanel::gainKnob].getBounds(), juce::Rectangle<int> (196, 10, 57, 50));
    EXPECT_EQ (env.knobs[EnvFUnitPanel::smoothKnob].getBounds(), juce::Rectangle<int> (196, 66, 57, 50));
    EXPECT_EQ (env.optionButtons[0].getBounds(), juce::Rectangle<int> (267, 28, 43, 29));
    EXPECT_EQ (env.optionButtons[1].getBounds(), juce::Rectangle<int> (267, 68, 43, 29));

    MacroPanel macros;
    macros.setSize (389, 69);

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (macros.knobs[(size_t) i].getBounds(), juce::Rectangle<int> (25 + 87 * i, 10, 77, 50)) << i;
}

//==============================================================================
TEST (ModDisplays, LevelStripHasTenColumnsFilledByTheLevelsInTheFamilyColours)
{
    // These values are the strip's inputs, and all start at 0.
    std::array<juce::Value, 10> values;

    for (auto& v : values)
        v = 0.0;

    modSigAnimationComp strip (values);
    strip.setSize (319, 3);
    juce::SharedResourcePointer<ColourPalette> palette;

    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (strip.barAreas[i], juce::Rectangle<float> (32.0f * (float) i, 0.0f, 31.0f, 3.0f)) << i;

    values[0] = 0.5;
    values[9] = 1.0;
    values[5] = 0.25;
    testhelpers::runMessageLoopFor (20);

    // Bar width is level times column width: 0.5 × 31 = 15.5 and 0.25 × 31 = 7.75.
    EXPECT_FLOAT_EQ (strip.getBarPaths()[0].getBounds().getWidth(), 15.5f);
    EXPECT_FLOAT_EQ (strip.getBarPaths()[9].getBounds().getWidth(), 31.0f);
    EXPECT_FLOAT_EQ (strip.getBarPaths()[5].getBounds().getWidth(), 7.75f);
    EXPECT_TRUE (strip.getBarPaths()[3].getBounds().isEmpty());

    // Columns 3, 4 and 6 (lfo4, env1, macro1) sample the three families: entries 15, 16 and 17,
    // each brightened by 0.65.
    EXPECT_EQ (strip.barColours[3], palette->get (15).brighter (0.65f));
    EXPECT_EQ (strip.barColours[4], palette->get (16).brighter (0.65f));
    EXPECT_EQ (strip.barColours[6], palette->get (17).brighter (0.65f));
}

// Audio runs in its own thread while the section shows: the trace of the
// selected source moves and the strip follows the sources.
TEST (ModDisplays, TraceAndStripFollowRunningAudio)
{
    QvkorvelAudioProcessor processor;
    // Both rate details and prepareToPlay are set so that processBlock runs with 300-sample
    // blocks.
    processor.setRateAndBufferSizeDetails (48000.0, 300);
    processor.prepareToPlay (48000.0, 300);
    auto& state = *processor.getValueTreeState();

    auto setPlain = [&state] (const char* id, float value)
    {
        auto& p = *state.getParameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    };

    setPlain ("lfo_unit2_rate", 0.8f);
    // macro3 is strip column 8, so its 0.6 level should fill more than 30 % of that column below.
    setPlain ("macro3", 0.6f);

    QvKORVEL_ModUnit_MainPanel section (state, processor.waveformFeed, processor.ModSignalValues);
    section.setSize (289, 298);
    section.attachParams (state);
    // Selects LFO 2 as the traced source.
    section.selectButtons[1].triggerClick();

    std::atomic<bool> running { true };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (3, 300);
        juce::MidiBuffer midi;

        while (running)
        {
            testhelpers::fillNoise (buffer, 0.5f);
            processor.processBlock (buffer, midi);
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    });

    // Half a second to switch the view on, then points arrive.
    const bool traced = testhelpers::runMessageLoopUntil ([&] { return section.modSigDisplay.view.getSweepIndex() > 40; }, 5000);
    // A sweep index above 40 shows points arriving; the next wait checks that they keep coming.
    const auto firstSweep = section.modSigDisplay.view.getSweepIndex();
    testhelpers::runMessageLoopUntil ([&] { return section.modSigDisplay.view.getSweepIndex() != firstSweep; }, 3000);
    const auto laterSweep = section.modSigDisplay.view.getSweepIndex();

    const bool stripFollows = testhelpers::runMessageLoopUntil ([&]
    {
        const auto& bars = section.modAnimation.getBarPaths();
        return bars.size() == 10 && bars[8].getBounds().getWidth() > 0.3f * section.modAnimation.barAreas[8].getWidth();
    }, 2000);

    // Results are gathered into locals, so the thread is joined before any check reads the
    // processor.
    running = false;
    audio.join();

    // The feed stays active here because the section is still alive.
    EXPECT_TRUE (processor.waveformFeed.isActive());
    EXPECT_TRUE (traced);
    EXPECT_NE (laterSweep, firstSweep);
    EXPECT_FALSE (section.modSigDisplay.view.getTracePath().isEmpty());
    EXPECT_TRUE (stripFollows);
}

//==============================================================================
// Renders the section with an LFO page and with the macro page, at scale 1
// and 2, into the build folder's "screenshots" for a person to look at.
TEST (ModSectionScreenshots, LfoPageAndMacroPage)
{
    juce::SharedResourcePointer<QvCLAF_Base> baseLook;
    // Sets the plugin look and feel as the default for the snapshots, clearing the typeface cache
    // so fonts follow it.
    juce::LookAndFeel::setDefaultLookAndFeel (&baseLook.get());
    juce::Typeface::clearTypefaceCache();

    {
        QvkorvelAudioProcessor processor;
        auto& state = *processor.getValueTreeState();
        auto& lfoRate = *state.getParameter ("lfo_unit2_rate");
        lfoRate.setValueNotifyingHost (0.7f);
        // Levels written directly fill strip columns 1, 4 and 7 without running audio.
        processor.ModSignalValues[1] = 0.6;
        processor.ModSignalValues[4] = 0.3;
        processor.ModSignalValues[7] = 0.9;

        QvKORVEL_ModUnit_MainPanel section (state, processor.waveformFeed, processor.ModSignalValues);
        section.setSize (289, 298);
        section.attachParams (state);
        section.selectButtons[1].triggerClick();
        testhelpers::runMessageLoopFor (30);

        // A swept trace, as a running LFO would leave it.
        processor.waveformFeed.setActive (true);
        // The feed and the view are both switched on, so pollFeed takes the pushed samples.
        section.modSigDisplay.view.setActive (true);
        // 128 × 600 = 76800 samples of a slow sine between 0.05 and 0.95.
        std::vector<float> sine (128 * 600);

        for (size_t n = 0; n < sine.size(); ++n)
            sine[n] = 0.5f + 0.45f * std::sin ((float) n * 0.0004f);

        processor.waveformFeed.push (sine.data(), (int) sine.size());
        // A single poll draws the pushed samples into the trace without waiting for a timer.
        section.modSigDisplay.view.pollFeed();

        const auto folder = testpaths::screenshotFolder();
        folder.createDirectory();

        const auto write = [&] (const juce::String& name)
        {
            for (float scale : { 1.0f, 2.0f })
            {
                // Each page is rendered at 1x and 2x pixel scale into files ending in _x1 and _x2.
                const auto image = section.createComponentSnapshot (section.getLocalBounds(), true, scale);
                auto file = folder.getChildFile (name + "_x" + juce::String ((int) scale) + ".png");
                // The old file is deleted first because FileOutputStream appends to an existing
                // file.
                file.deleteFile();
                juce::FileOutputStream out (file);
                ASSERT_TRUE (out.openedOk());
                ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
            }
        };

        write ("mod_section_lfo2");

        // The macro button switches the lower area to the macro knobs.
        section.selectButtons[6].triggerClick();
        testhelpers::runMessageLoopFor (30);
        ASSERT_TRUE (section.macroPanel.isVisible());
        write ("mod_section_macro");
    }

    // Restores the default look and feel only after the section in the inner scope has been
    // destroyed.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
}
