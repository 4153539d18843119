#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "gui/toolkit/GuiBase.h"

namespace
{
    constexpr auto drag = juce::Slider::absoluteDrag;

    struct SnapCase { double attempted; double expected; };
}

// Bounds are float constants compared as doubles: 0.47 and 0.5299 snap, 0.53 does not.
TEST (SnapSliderCenter, SnapsInsideTheSingleCentreWindow)
{
    const SnapCase cases[] = {
        { 0.4699, 0.4699 }, { 0.47, 0.5 }, { 0.4701, 0.5 }, { 0.5, 0.5 },
        { 0.5299, 0.5 }, { 0.53, 0.53 }, { 0.0, 0.0 }, { 1.0, 1.0 },
    };

    QvKORVEL_GuiBase::SnapSlider_Center knob;

    for (const auto& c : cases)
        EXPECT_EQ (knob.snapValue (c.attempted, drag), c.expected) << c.attempted;
}

// 0.49f lies above 0.49 and 0.51f below 0.51, so both exact values are kept.
TEST (FxKnobSnap, SnapsOnlyWhileTheNameIsBipolar)
{
    const SnapCase bipolarCases[] = {
        { 0.49, 0.49 }, { 0.51, 0.51 }, { 0.4901, 0.5 }, { 0.5099, 0.5 }, { 0.495, 0.5 }, { 0.47, 0.47 },
    };

    FxKnob knob;

    for (const auto* name : { "Spread", "L-R Offst", "Attack ", "Sustain ", "low", "F-Shift" })
    {
        knob.setName (name);

        for (const auto& c : bipolarCases)
            EXPECT_EQ (knob.snapValue (c.attempted, drag), c.expected) << name << " " << c.attempted;
    }

    // Near misses of a bipolar name never snap; a rename takes effect at once.
    for (const auto* name : { "Mix", "Attack", "Low", "spread", "Spread ", "" })
    {
        knob.setName (name);
        EXPECT_EQ (knob.snapValue (0.495, drag), 0.495) << name;
    }
}

TEST (FxKnobSnap, ValuesSetByCodeNeverSnap)
{
    QvKORVEL_GuiBase::SnapSlider_Center centre;
    FxKnob fx;
    fx.setName ("Spread");

    for (juce::Slider* knob : { static_cast<juce::Slider*> (&centre), static_cast<juce::Slider*> (&fx) })
    {
        knob->setRange (0.0, 1.0, 0.0);
        knob->setValue (0.505, juce::sendNotificationSync);
        EXPECT_EQ (knob->getValue(), 0.505);
    }
}

namespace
{
    // One wheel notch as JUCE's X11 peer reports it, fed to the slider as its
    // peer would: the slider's own step and snap, no display needed.
    double wheelNotch (juce::Slider& knob, bool up, int notchIndex)
    {
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = (up ? 50.0f : -50.0f) / 256.0f;

        const juce::Time time (1000000 + notchIndex * 50);   // a new time each notch, or JUCE drops it as a duplicate
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), { 10.0f, 10.0f }, {},
                                      juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                      juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                      juce::MouseInputSource::defaultTiltY, &knob, &knob, time, { 10.0f, 10.0f }, time, 1, false);
        knob.mouseWheelMove (event, wheel);
        return knob.getValue();
    }
}

// A drag snaps inside the window; JUCE asks with notDragging for a wheel notch
// (and a text box), which keeps the value it was given.
TEST (CentreSnappingKnobs, OnlyADragSnaps)
{
    QvKORVEL_GuiBase::SnapSlider_Center centre;
    FxKnob fx;
    fx.setName ("Spread");

    const struct { juce::Slider* knob; double inside; } knobs[] = { { &centre, 0.52 }, { &fx, 0.505 } };

    for (const auto& k : knobs)
    {
        for (const auto mode : { juce::Slider::absoluteDrag, juce::Slider::velocityDrag })
            EXPECT_EQ (k.knob->snapValue (k.inside, mode), 0.5) << k.inside << " mode " << (int) mode;

        EXPECT_EQ (k.knob->snapValue (k.inside, juce::Slider::notDragging), k.inside);
    }
}

// Wheel notches walk a centre-snapping knob through its centre in even steps
// both ways; before, a notch into the window landed on 0.5 and the next one,
// a step shorter than the window, came back to it.
TEST (CentreSnappingKnobs, WheelNotchesPassThroughTheCentreInEvenSteps)
{
    QvKORVEL_GuiBase::SnapSlider_Center centre;
    FxKnob fx;
    fx.setName ("Spread");
    const double notch = 0.15 * 50.0 / 256.0;   // JUCE's wheel step times one X11 notch
    int notchIndex = 0;

    for (auto* knob : { static_cast<juce::Slider*> (&centre), static_cast<juce::Slider*> (&fx) })
    {
        SCOPED_TRACE (knob == &centre ? "SnapSlider_Center" : "FxKnob");
        knob->setRange (0.0, 1.0, 0.0);
        knob->setValue (0.56, juce::dontSendNotification);

        for (const bool up : { false, true })
        {
            for (int i = 0; i < 6; ++i)
            {
                const auto before = knob->getValue();
                const auto after = wheelNotch (*knob, up, ++notchIndex);
                EXPECT_NEAR (after - before, up ? notch : -notch, 1e-9) << "notch " << i << " from " << before;
            }
        }

        EXPECT_NEAR (knob->getValue(), 0.56, 1e-9);
    }
}

TEST (BipolarKnobNames, HoldsTheElevenNamesInOrder)
{
    juce::SharedResourcePointer<BipolarKnobNames> names;
    const juce::StringArray expected { "L-R Offst", "Offset", "L-Shift", "R-Shift", "Attack ", "Sustain ",
                                       "low", "mid", "high", "Spread", "F-Shift" };
    EXPECT_EQ (names->names, expected);
}

namespace
{
    struct PlainPanel : QvKORVEL_GuiBase
    {
        juce::Slider child;
        PlainPanel() { addAndMakeVisible (child); }

        using QvKORVEL_GuiBase::syncNames;
        using QvKORVEL_GuiBase::bandPrefix;
        using QvKORVEL_GuiBase::unitPrefix;
        using QvKORVEL_GuiBase::index;
        using QvKORVEL_GuiBase::firstLayout;
    };

    struct IndexedPanel : QvKORVEL_GuiBase
    {
        int changes = 0;
        void indexChanged() override { ++changes; }
        int getIndex() const { return index; }
    };
}

TEST (GuiBase, StartsWithThePrefixesAndSyncNames)
{
    PlainPanel panel;
    EXPECT_EQ (panel.index, -1);
    EXPECT_TRUE (panel.firstLayout);
    EXPECT_EQ (panel.syncNames.front(), "16/1");
    EXPECT_EQ (panel.syncNames[14], "1/4");
    EXPECT_EQ (panel.syncNames.back(), "1/64");
    EXPECT_EQ (panel.bandPrefix[1] + panel.unitPrefix[2] + "knob" + juce::String (1), "mid_unit3_knob1");
    EXPECT_EQ (panel.unitPrefix[7], "unit8_");
}

TEST (GuiBase, WithoutItsOwnLayoutAPanelPlacesNothing)
{
    PlainPanel panel;
    panel.setSize (300, 200);
    EXPECT_TRUE (panel.child.getBounds().isEmpty());
}

TEST (GuiBase, SetIndexStoresAndNotifies)
{
    IndexedPanel panel;
    panel.setIndex (3);
    EXPECT_EQ (panel.getIndex(), 3);
    EXPECT_EQ (panel.changes, 1);
}

TEST (GuiBase, SetupRotaryKnobMakesTheStandardKnob)
{
    PlainPanel panel;
    FxKnob knob;
    juce::LookAndFeel_V4 look;
    panel.setupRotaryKnob (&knob, &look, "Spread", "Stereo spread");

    EXPECT_EQ (knob.getParentComponent(), &panel);
    EXPECT_TRUE (knob.isVisible());
    EXPECT_EQ (knob.getName(), "Spread");
    EXPECT_EQ (knob.getTooltip(), "Stereo spread");
    EXPECT_EQ (&knob.getLookAndFeel(), &look);
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);

    const auto rotary = knob.getRotaryParameters();
    EXPECT_FLOAT_EQ (rotary.startAngleRadians, 1.2f * juce::MathConstants<float>::pi);
    EXPECT_FLOAT_EQ (rotary.endAngleRadians, 2.8f * juce::MathConstants<float>::pi);
    EXPECT_TRUE (rotary.stopAtEnd);
    EXPECT_EQ (knob.getMinimum(), 0.0);
    EXPECT_EQ (knob.getMaximum(), 1.0);
    EXPECT_EQ (knob.getInterval(), 0.0);
    EXPECT_EQ (knob.findColour (juce::Slider::rotarySliderOutlineColourId), juce::Colour (0xff000000));
    EXPECT_EQ (knob.findColour (juce::Slider::textBoxTextColourId), juce::Colour (0xffcccccc));

    knob.setLookAndFeel (nullptr);
}
