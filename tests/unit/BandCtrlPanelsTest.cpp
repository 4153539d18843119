/*
 * Tests the band, master and three-band equaliser panels. At their nominal sizes the child
 * components must sit at fixed pixel rectangles. After attachParams each knob and switch must
 * follow its AudioProcessorValueTreeState parameter in both directions, and a mid-band solo must
 * light the other bands' mute switches. The lock switches must write their flag into the
 * processor's lock states through an editor, and every panel must paint without faults at
 * degenerate and oversized sizes. Some updates reach the components only through the message loop,
 * so after clicks and parameter changes the tests pump it for a while or until a condition holds.
 * The last test writes PNG snapshots of each panel, at one and two times scale, in both its off
 * and its on states.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/EditorRig.h"
#include "common/FiniteCheckingContext.h"
#include "common/MessageLoop.h"
#include "common/TestPaths.h"
#include "core/PluginProcessor.h"
#include "gui/panels/BandCtrlPanel.h"
#include "gui/panels/EqPanel.h"
#include "gui/panels/MasterCtrlPanel.h"

namespace
{
    using Rect = juce::Rectangle<int>;

    // A missing id is recorded as a failure that names it, and the test continues.
    juce::RangedAudioParameter& param (juce::AudioProcessorValueTreeState& state, const juce::String& id)
    {
        auto* p = state.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // value is normalised, in 0 to 1, as setValueNotifyingHost expects.
    void setNormalised (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
    {
        param (state, id).setValueNotifyingHost (value);
    }

    // A knob bound to its parameter follows it both ways.
    void expectKnobBound (juce::AudioProcessorValueTreeState& state, juce::Slider& knob, const juce::String& id)
    {
        auto& p = param (state, id);
        // Moves the knob a quarter of the way along its range with a synchronous notification. The
        // check then requires that position to land on the parameter's normalised 0.25.
        knob.setValue (knob.getMinimum() + 0.25 * (knob.getMaximum() - knob.getMinimum()), juce::sendNotificationSync);
        EXPECT_NEAR (p.getValue(), 0.25f, 1.0e-4f) << id;

        // The reverse direction runs without pumping the message loop, so the knob has to follow
        // the parameter immediately.
        p.setValueNotifyingHost (0.75f);
        EXPECT_NEAR (p.convertTo0to1 ((float) knob.getValue()), 0.75f, 1.0e-4f) << id;
    }

    // A switch bound to an on/off parameter: a click turns it on and the parameter
    // turning off turns the switch off.
    void expectSwitchBound (juce::AudioProcessorValueTreeState& state, juce::Button& button, const juce::String& id)
    {
        auto& p = param (state, id);
        // Starts from off so that the click below has a known state to flip.
        p.setValueNotifyingHost (0.0f);
        EXPECT_FALSE (button.getToggleState()) << id;

        // The click's effect on the parameter is checked only after the message loop has run
        // briefly.
        button.triggerClick();
        testhelpers::runMessageLoopFor (20);
        // For an on/off parameter, a normalised value of 0.5 or more counts as on.
        EXPECT_GE (p.getValue(), 0.5f) << id;
        EXPECT_TRUE (button.getToggleState()) << id;

        p.setValueNotifyingHost (0.0f);
        EXPECT_FALSE (button.getToggleState()) << id;
    }

    // The image is at least 1 by 1 because a juce::Image cannot be empty, while the panel itself
    // is still given the requested size, which may be 0 by 0. The return value is the number of
    // faults the checking context recorded during a full paint.
    int paintFaults (juce::Component& panel, int w, int h)
    {
        panel.setSize (w, h);
        juce::Image image (juce::Image::ARGB, juce::jmax (1, w), juce::jmax (1, h), true, juce::SoftwareImageType());
        FiniteCheckingContext context (image);
        juce::Graphics g (context);
        panel.paintEntireComponent (g, true);
        return context.getNumFaults();
    }

    void writeScreenshot (juce::Component& panel, const juce::String& name)
    {
        // The screenshot folder must exist or be creatable, otherwise no file is written.
        const auto folder = testpaths::screenshotFolder();
        ASSERT_TRUE (folder.createDirectory());

        for (int scale : { 1, 2 })
        {
            // At scale 2 a 276-pixel-wide panel gives a 552-pixel-wide image, which the width
            // check confirms.
            const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), true, (float) scale);
            EXPECT_EQ (image.getWidth(), panel.getWidth() * scale);
            const auto file = folder.getChildFile (name + "-scale" + juce::String (scale) + ".png");
            // A juce::FileOutputStream appends to an existing file, so the old screenshot is
            // deleted first.
            file.deleteFile();
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
        }
    }
}

//==============================================================================
TEST (BandCtrlPanel, LaysOutTheBandPageHead)
{
    QvKORVEL_BandCtrlPanel panel (0, nullptr, nullptr, false);
    panel.setSize (276, 75);

    // The four knobs are 52 by 51 and sit 56 pixels apart, at x 6, 62, 118 and 174.
    EXPECT_EQ (panel.knobs[0].getBounds(), Rect (6, 23, 52, 51));
    EXPECT_EQ (panel.knobs[1].getBounds(), Rect (62, 23, 52, 51));
    EXPECT_EQ (panel.knobs[2].getBounds(), Rect (118, 23, 52, 51));
    EXPECT_EQ (panel.knobs[3].getBounds(), Rect (174, 23, 52, 51));
    EXPECT_EQ (panel.caption.getBounds(), Rect (1, 0, 76, 17));
    EXPECT_EQ (panel.lockButton.getBounds(), Rect (78, 1, 15, 15));
    EXPECT_EQ (panel.muteButton.getBounds(), Rect (136, 0, 30, 17));
    EXPECT_EQ (panel.soloButton.getBounds(), Rect (169, 0, 30, 17));
    EXPECT_EQ (panel.bypassButton.getBounds(), Rect (202, 0, 30, 17));
    EXPECT_EQ (panel.meterUnit.getBounds(), Rect (239, 1, 36, 73));
}

TEST (BandCtrlPanel, LaysOutTheMasterHead)
{
    QvKORVEL_MasterCtrlPanel panel (nullptr, nullptr, false);
    panel.setSize (278, 76);

    // The master's three knobs are wider, 62 by 52, and sit 74 pixels apart.
    EXPECT_EQ (panel.knobs[0].getBounds(), Rect (12, 23, 62, 52));
    EXPECT_EQ (panel.knobs[1].getBounds(), Rect (86, 23, 62, 52));
    EXPECT_EQ (panel.knobs[2].getBounds(), Rect (160, 23, 62, 52));
    EXPECT_EQ (panel.caption.getBounds(), Rect (1, 0, 59, 17));
    EXPECT_EQ (panel.lockButton.getBounds(), Rect (61, 1, 15, 15));
    EXPECT_EQ (panel.limiterButton.getBounds(), Rect (126, 0, 49, 17));
    EXPECT_EQ (panel.bypassButton.getBounds(), Rect (183, 0, 49, 17));
    EXPECT_EQ (panel.meterUnit.getBounds(), Rect (241, 1, 36, 74));
}

TEST (BandCtrlPanel, EveryBandBindsItsKnobsAndSwitches)
{
    QvkorvelAudioProcessor processor;
    auto& state = *processor.getValueTreeState();
    // Parameter ids are a band prefix plus a suffix, for example "mid_bandctrl_wid" for the mid
    // band's second knob.
    const juce::String prefixes[] = { "low_bandctrl_", "mid_bandctrl_", "high_bandctrl_" };
    const juce::String captions[] = { "Low Band", "Mid Band", "High Band" };

    for (int band = 0; band < 3; ++band)
    {
        QvKORVEL_BandCtrlPanel panel (band, &processor.levelMeters[2], &processor.levelMeters[3], false);
        panel.attachParams (state);
        EXPECT_EQ (panel.caption.getText(), captions[band]);

        const char* suffixes[] = { "in", "wid", "pan", "out" };
        for (size_t k = 0; k < 4; ++k)
            expectKnobBound (state, panel.knobs[k], prefixes[band] + suffixes[k]);

        expectSwitchBound (state, panel.bypassButton, prefixes[band] + "byp");
        expectSwitchBound (state, panel.muteButton, prefixes[band] + "mute");
        expectSwitchBound (state, panel.soloButton, prefixes[band] + "solo");
        EXPECT_EQ (panel.muteButton.getButtonText(), "M");
        EXPECT_EQ (panel.soloButton.getButtonText(), "S");
        EXPECT_EQ (panel.bypassButton.getButtonText(), "B");

        // All knobs snap to the centre; double-click returns the parameter default.
        for (auto& knob : panel.knobs)
        {
            // A drag to 0.48 snaps to the centre value 0.5.
            EXPECT_EQ (knob.snapValue (0.48, juce::Slider::absoluteDrag), 0.5);
            EXPECT_TRUE (knob.isDoubleClickReturnEnabled());
        }
    }
}

TEST (BandCtrlPanel, SoloOnTheMidBandMutesTheOtherBandsSwitches)
{
    QvkorvelAudioProcessor processor;
    auto& state = *processor.getValueTreeState();
    QvKORVEL_BandCtrlPanel low (0, nullptr, nullptr, false), mid (1, nullptr, nullptr, false), high (2, nullptr, nullptr, false);
    for (auto* p : { &low, &mid, &high })
        p->attachParams (state);

    // Clicking solo on the mid band must turn on the mute switches of the other two bands. The
    // state is polled for up to 1000 because it arrives through the message loop.
    mid.soloButton.triggerClick();
    EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return low.muteButton.getToggleState() && high.muteButton.getToggleState(); }, 1000));
    EXPECT_FALSE (mid.muteButton.getToggleState());
}

TEST (BandCtrlPanel, MasterBindsItsKnobsAndSwitches)
{
    QvkorvelAudioProcessor processor;
    auto& state = *processor.getValueTreeState();
    QvKORVEL_MasterCtrlPanel panel (&processor.levelMeters[0], &processor.levelMeters[1], false);
    panel.attachParams (state);

    EXPECT_EQ (panel.caption.getText(), "Master");
    expectKnobBound (state, panel.knobs[0], "master_bandctrl_in");
    expectKnobBound (state, panel.knobs[1], "master_bandctrl_pan");
    expectKnobBound (state, panel.knobs[2], "master_bandctrl_out");
    expectSwitchBound (state, panel.limiterButton, "master_bandctrl_lim");
    expectSwitchBound (state, panel.bypassButton, "master_bandctrl_byp");
    EXPECT_EQ (panel.limiterButton.getButtonText(), "LIM");
    EXPECT_EQ (panel.bypassButton.getButtonText(), "BYP");
}

TEST (BandCtrlPanel, CaptionsIgnoreClicksAndMetersTakeTheDarkLine)
{
    QvkorvelAudioProcessor processor;
    QvKORVEL_BandCtrlPanel panel (1, &processor.levelMeters[4], &processor.levelMeters[5], false);
    // Both flags start true, so the call has to clear them for the checks to pass.
    bool self = true, children = true;
    panel.caption.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);

    juce::SharedResourcePointer<ColourPalette> palette;
    const auto c = palette->get (2);
    ASSERT_NE (panel.meterUnit.getMeterA(), nullptr);
    ASSERT_NE (panel.meterUnit.getMeterB(), nullptr);
    const auto line = panel.meterUnit.getMeterA()->getLineColour();
    // The meter line takes the red of palette colour 2 scaled by a fixed factor and truncated,
    // keeps that colour's alpha, and is the same on both meters.
    EXPECT_EQ (line.getRed(), (juce::uint8) (int) (c.getRed() * 0.58823526f));
    EXPECT_EQ (line.getAlpha(), c.getAlpha());
    EXPECT_EQ (panel.meterUnit.getMeterB()->getLineColour(), line);
}

using BandCtrlLock = testhelpers::FreshSettings;

// The lock switches write their flag of "lockStates" through the editor; a
// panel outside an editor changes only its own switch.
TEST_F (BandCtrlLock, SwitchesWriteTheirFlagOfTheLockStates)
{
    // The lock states hold four flags joined by underscores. The traces below show the low band
    // writing the first flag, the high band the third and the master the fourth.
    QvkorvelAudioProcessor processor;
    testhelpers::RecordingEditor editor (processor);
    ASSERT_EQ (processor.getLockStates(), "0_0_0_0");

    QvKORVEL_BandCtrlPanel low (0, nullptr, nullptr, false), high (2, nullptr, nullptr, false);
    QvKORVEL_MasterCtrlPanel master (nullptr, nullptr, false);
    // Each panel has to be a child of the editor for its lock click to reach the processor.
    for (auto* panel : std::initializer_list<juce::Component*> { &low, &high, &master })
        editor.addChildComponent (panel);

    low.lockButton.triggerClick();
    testhelpers::runMessageLoopFor (20);
    EXPECT_EQ (processor.getLockStates(), "1_0_0_0");

    master.lockButton.triggerClick();
    testhelpers::runMessageLoopFor (20);
    EXPECT_EQ (processor.getLockStates(), "1_0_0_1");

    // Two clicks in one pump: high sets its flag and low clears its own, giving "0_0_1_1".
    high.lockButton.triggerClick();
    low.lockButton.triggerClick();
    testhelpers::runMessageLoopFor (20);
    EXPECT_EQ (processor.getLockStates(), "0_0_1_1");

    for (auto* panel : std::initializer_list<juce::Component*> { &low, &high, &master })
        editor.removeChildComponent (panel);

    // A final argument of true starts the panel's lock switch on. With no editor above it, a click
    // flips only the switch and leaves the lock states as they were.
    QvKORVEL_BandCtrlPanel loose (1, nullptr, nullptr, true);
    EXPECT_TRUE (loose.lockButton.getToggleState());
    loose.lockButton.triggerClick();
    testhelpers::runMessageLoopFor (20);
    EXPECT_FALSE (loose.lockButton.getToggleState());
    EXPECT_EQ (processor.getLockStates(), "0_0_1_1");
}

//==============================================================================
TEST (EqPanel, LaysOutTheMasterEqualiser)
{
    QvKORVEL_3BandEqPanel panel;
    panel.setSize (281, 96);

    EXPECT_EQ (panel.powerButton.getBounds(), Rect (5, 5, 21, 21));
    // The knobs come in pairs 40 pixels apart, and the pairs start 85 pixels apart.
    const int knobX[] = { 18, 58, 103, 143, 188, 228 };
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ (panel.knobs[i].getBounds(), Rect (knobX[i], 30, 37, 57)) << i;

    // Each label is centred over its pair of knobs. The low pair spans 18 to 95, whose centre is
    // 56.5, and the label spans 33 to 80, which has the same centre.
    const int labelX[] = { 33, 118, 203 };
    for (size_t j = 0; j < 3; ++j)
        EXPECT_EQ (panel.bandLabels[j].getBounds(), Rect (labelX[j], 5, 47, 24)) << j;
}

TEST (EqPanel, BindsKnobsInOrderAndThePowerSwitchEnablesThem)
{
    QvkorvelAudioProcessor processor;
    auto& state = *processor.getValueTreeState();
    QvKORVEL_3BandEqPanel panel;

    // Before attachParams no knob is enabled.
    for (auto& knob : panel.knobs)
        EXPECT_FALSE (knob.isEnabled());

    panel.attachParams (state);
    const char* ids[] = { "eq_low_freq", "eq_low_gain", "eq_mid_freq", "eq_mid_gain", "eq_high_freq", "eq_high_gain" };
    const char* names[] = { "FreqLo", "GainLo", "FreqMid", "GainMid", "FreqHi", "GainHi" };

    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ (panel.knobs[i].getName(), names[i]);
        expectKnobBound (state, panel.knobs[i], ids[i]);
        EXPECT_FALSE (panel.knobs[i].isEnabled()) << "eq_onoff is off by default";
    }

    // Automation turns the equaliser on: the knobs follow at once.
    setNormalised (state, "eq_onoff", 1.0f);
    // The power switch and the knobs follow the automation without the message loop being pumped.
    EXPECT_TRUE (panel.powerButton.getToggleState());
    for (auto& knob : panel.knobs)
        EXPECT_TRUE (knob.isEnabled());

    // Clicking the power switch turns the equaliser off again, and after the loop runs the knobs
    // are disabled.
    panel.powerButton.triggerClick();
    testhelpers::runMessageLoopFor (20);
    EXPECT_LT (param (state, "eq_onoff").getValue(), 0.5f);
    for (auto& knob : panel.knobs)
        EXPECT_FALSE (knob.isEnabled());

    const char* texts[] = { "low", "mid", "high" };
    for (size_t j = 0; j < 3; ++j)
        EXPECT_EQ (panel.bandLabels[j].getText(), texts[j]);
}

TEST (EqPanel, StartsOnWhenTheParameterIsOnAtAttach)
{
    QvkorvelAudioProcessor processor;
    auto& state = *processor.getValueTreeState();
    // The parameter is switched on before the panel exists, so attachParams must read its current
    // value. knobs[3] is the "eq_mid_gain" knob.
    setNormalised (state, "eq_onoff", 1.0f);

    QvKORVEL_3BandEqPanel panel;
    panel.attachParams (state);
    EXPECT_TRUE (panel.knobs[3].isEnabled());

    // Outside the editor the pop-up switch is harmless.
    panel.setPopupDisplay (true);
}

//==============================================================================
TEST (BandCtrlPanels, PaintAtAnySizeAndWriteScreenshots)
{
    QvkorvelAudioProcessor processor;
    auto& state = *processor.getValueTreeState();

    // The band panel is built with its lock switch on, so the screenshots show the lock lit.
    QvKORVEL_BandCtrlPanel band (1, &processor.levelMeters[4], &processor.levelMeters[5], true);
    QvKORVEL_MasterCtrlPanel master (&processor.levelMeters[0], &processor.levelMeters[1], false);
    QvKORVEL_3BandEqPanel eq;
    band.attachParams (state);
    master.attachParams (state);
    eq.attachParams (state);

    struct Item { juce::Component* panel; const char* name; int w, h; };
    const Item items[] = { { &band, "band-ctrl-panel", 276, 75 }, { &master, "master-ctrl-panel", 278, 76 },
                           { &eq, "eq-panel", 281, 96 } };

    for (const auto& item : items)
    {
        // The sizes are zero, a single pixel, tall and thin, wide and flat, and six times nominal.
        // Each must paint with no faults.
        for (auto size : { juce::Point<int> (0, 0), { 1, 1 }, { 3, 200 }, { 400, 2 }, { item.w * 6, item.h * 6 } })
            EXPECT_EQ (paintFaults (*item.panel, size.x, size.y), 0) << item.name << " " << size.x << "x" << size.y;

        // Restores the nominal size, since the last paint left the panel at six times that size.
        item.panel->setSize (item.w, item.h);
        writeScreenshot (*item.panel, item.name);
    }

    // The on states too: solo and bypass lit, limiter on, the equaliser on.
    setNormalised (state, "mid_bandctrl_solo", 1.0f);
    setNormalised (state, "master_bandctrl_lim", 1.0f);
    setNormalised (state, "eq_onoff", 1.0f);
    // Lets the parameter changes reach the switches and knobs before the on-state snapshots are
    // taken.
    testhelpers::runMessageLoopFor (50);
    writeScreenshot (band, "band-ctrl-panel-on");
    writeScreenshot (master, "master-ctrl-panel-on");
    writeScreenshot (eq, "eq-panel-on");
}
