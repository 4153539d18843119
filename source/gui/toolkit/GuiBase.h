#pragma once

#include <JuceHeader.h>
#include <array>

#include "gui/toolkit/ColourPalette.h"

// The control names that are drawn and snapped as bipolar knobs (a centre
// position means "none"). One list per process, shared by the knobs and their
// looks. "Attack " and "Sustain " end in a blank on purpose: the envelope
// shaper's captions carry it, while the compressor's plain "Attack" is unipolar.
class BipolarKnobNames
{
public:
    BipolarKnobNames();

    // Exact, case-sensitive comparison of the whole name.
    bool contains (const juce::String& name) const { return names.contains (name, false); }

    const juce::StringArray names;
};

// Base of every panel and window of the editor: shared palette, the ID prefixes
// and tempo-division captions, empty listener callbacks (a panel overrides only
// what it uses) and the layout hook its resized() calls first.
class QvKORVEL_GuiBase : public juce::Component,
                         public juce::AsyncUpdater,
                         public juce::Timer,
                         public juce::Slider::Listener,
                         public juce::Button::Listener,
                         public juce::ComboBox::Listener,
                         public juce::Value::Listener
{
public:
    QvKORVEL_GuiBase();
    ~QvKORVEL_GuiBase() override;

    virtual void setIndex (const int& newIndex);
    virtual void indexChanged() {}

    // Computes the child rectangles from the panel's own size alone; resized()
    // calls it first and then places the children.
    virtual void calcLayout() {}

    // Makes a slider the standard rotary knob: 288 degrees with the gap at the
    // bottom, no text box, continuous 0..1.
    virtual void setupRotaryKnob (juce::Slider* knob, juce::LookAndFeel* lookAndFeel,
                                  juce::String name, juce::String tooltip);

    void timerCallback() override {}
    void handleAsyncUpdate() override {}
    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override {}
    void sliderDragEnded (juce::Slider*) override {}
    void buttonClicked (juce::Button*) override {}
    void buttonStateChanged (juce::Button*) override {}
    void comboBoxChanged (juce::ComboBox*) override {}
    void valueChanged (juce::Value&) override {}

    // Snaps to the centre when a drag lands within 0.47..0.53 (width, pan and
    // crossover knobs). A wheel notch keeps its step; values set by code or
    // automation never pass here.
    class SnapSlider_Center : public juce::Slider
    {
    public:
        double snapValue (double attemptedValue, juce::Slider::DragMode) override;
    };

    static constexpr int numSyncNames = 27;
    static constexpr int numBands = 3;
    static constexpr int numUnitPrefixes = 8;

protected:
    juce::Rectangle<int> area;
    juce::Rectangle<float> areaF;
    juce::SharedResourcePointer<ColourPalette> palette;
    int index = -1;
    std::array<juce::String, numSyncNames> syncNames;
    bool firstLayout = true;
    std::array<juce::String, numBands> bandPrefix;
    std::array<juce::String, numUnitPrefixes> unitPrefix;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvKORVEL_GuiBase)
};

// The knob of the FX, macro, LFO, envelope-follower and EQ panels: a drag snaps
// to the centre (0.49..0.51) only while its current name is a bipolar control
// name; a wheel notch keeps its step.
class FxKnob : public juce::Slider
{
public:
    FxKnob();
    ~FxKnob() override;

    double snapValue (double attemptedValue, juce::Slider::DragMode) override;

private:
    juce::SharedResourcePointer<BipolarKnobNames> bipolarNames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxKnob)
};
