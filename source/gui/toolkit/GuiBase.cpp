#include "gui/toolkit/GuiBase.h"

BipolarKnobNames::BipolarKnobNames()
    : names ({ "L-R Offst", "Offset", "L-Shift", "R-Shift", "Attack ", "Sustain ",
               "low", "mid", "high", "Spread", "F-Shift" })
{
}

QvKORVEL_GuiBase::QvKORVEL_GuiBase()
    // Longest division first, in the order of the engine's tempo-sync list.
    : syncNames { "16/1", "8/1", "4/1", "2/1D", "4/1T", "2/1", "1/1D", "2/1T", "1/1", "1/2D",
                  "1/1T", "1/2", "1/4D", "1/2T", "1/4", "1/8D", "1/4T", "1/8", "1/16D", "1/8T",
                  "1/16", "1/32D", "1/16T", "1/32", "1/64D", "1/32T", "1/64" },
      bandPrefix { "low_", "mid_", "high_" },
      unitPrefix { "unit1_", "unit2_", "unit3_", "unit4_", "unit5_", "unit6_", "unit7_", "unit8_" }
{
}

QvKORVEL_GuiBase::~QvKORVEL_GuiBase() = default;

void QvKORVEL_GuiBase::setIndex (const int& newIndex)
{
    index = newIndex;
    indexChanged();
}

void QvKORVEL_GuiBase::setupRotaryKnob (juce::Slider* knob, juce::LookAndFeel* lookAndFeel,
                                        juce::String name, juce::String tooltip)
{
    if (knob == nullptr)
        return;

    addAndMakeVisible (knob);
    knob->setName (name);
    knob->setTooltip (tooltip);
    knob->setLookAndFeel (lookAndFeel);
    knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob->setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    knob->setRotaryParameters (1.2f * juce::MathConstants<float>::pi,
                               2.8f * juce::MathConstants<float>::pi, true);
    knob->setRange (0.0, 1.0, 0.0);
    knob->setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff000000));
    knob->setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffcccccc));
}

// The bounds are single-precision constants compared as doubles, so 0.47 itself
// (just above 0.47f) snaps and 0.53 (just above 0.53f) does not.
// JUCE passes notDragging for a wheel notch (and for a text box, which these
// knobs lack): one X11 notch moves 0.029, inside the window, so snapping it
// would hold the knob at the centre for ever.
double QvKORVEL_GuiBase::SnapSlider_Center::snapValue (double attemptedValue, juce::Slider::DragMode dragMode)
{
    if (dragMode != juce::Slider::notDragging
        && (double) 0.47f < attemptedValue && attemptedValue < (double) 0.53f)
        return 0.5;

    return attemptedValue;
}

FxKnob::FxKnob() = default;
FxKnob::~FxKnob() = default;

// The name is read on every call: a knob renamed by an FX type change stops or
// starts snapping at once. Only a drag snaps, as for SnapSlider_Center: a
// wheel notch that lands in the window keeps its full step.
double FxKnob::snapValue (double attemptedValue, juce::Slider::DragMode dragMode)
{
    if (dragMode != juce::Slider::notDragging
        && bipolarNames->contains (getName())
        && (double) 0.49f < attemptedValue && attemptedValue < (double) 0.51f)
        return 0.5;

    return attemptedValue;
}
