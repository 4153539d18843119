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
