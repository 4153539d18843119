#pragma once

#include "gui/toolkit/QvCLAF_Base.h"
#include "gui/toolkit/GuiBase.h"
#include "gui/toolkit/KnobArcPathSet.h"

// Looks of the FX, macro, modulation-depth and smoothing controls. Each draws
// only from the slider it paints (name, size, value, enabled and mouse state,
// colours); panels steer a knob's look by renaming it. The *WithMouse entry
// points take the mouse-over state as an argument so it can be rendered on demand.

// The four knobs of an FX slot and the LFO / envelope-follower knobs.
class QvCLAF_FxKnob : public QvCLAF_Base
{
public:
    QvCLAF_FxKnob();

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    int getSliderPopupPlacement (juce::Slider&) override { return juce::BubbleComponent::above; }

    void drawRotarySliderWithMouse (juce::Graphics&, int width, float sliderPos, float rotaryStartAngle,
                                    float rotaryEndAngle, juce::Slider&, bool mouseOverOrDragging);

    // The caption shown for a knob name: a few long names have a short form.
    juce::String captionFor (const juce::String& name) const;

    juce::SharedResourcePointer<BipolarKnobNames> bipolarNames;
    const KnobArcPathSet knobArcPaths;
    const juce::StringArray captionNames, shortCaptions;
};

// The four macro knobs: coloured track, no cap, coloured pointer.
class QvCLAF_MacroKnob : public QvCLAF_Base
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    int getSliderPopupPlacement (juce::Slider&) override { return juce::BubbleComponent::above; }

    void drawRotarySliderWithMouse (juce::Graphics&, int width, float sliderPos, float rotaryStartAngle,
                                    float rotaryEndAngle, juce::Slider&, bool mouseOverOrDragging);

    juce::SharedResourcePointer<BipolarKnobNames> bipolarNames;
    const KnobArcPathSet knobArcPaths;
};

// The small modulation-depth knob: a ring coloured by the source's kind with the
// source's number inside, or a plus icon while no source is assigned. The
// modulation knob writes the source caption ("L1".."M4", "-") into the slider's
// text-value suffix.
class QvCLAF_ModKnob : public QvCLAF_Base
{
public:
    QvCLAF_ModKnob();

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Font getSliderPopupFont (juce::Slider&) override;
    int getSliderPopupPlacement (juce::Slider&) override { return juce::BubbleComponent::below; }

    void drawRotarySliderWithMouse (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                    float rotaryStartAngle, float rotaryEndAngle, juce::Slider&,
                                    bool mouseOverOrDragging);

    // The digit drawn for a source caption; empty for none or an unknown caption.
    juce::String sourceNumberFor (const juce::String& sourceCaption) const;

    const float ringInnerProportion = 0.72f;
    const KnobArcPathSet knobArcPaths;
    juce::HashMap<juce::String, juce::String> sourceNumbers;
};

// The LFO's smoothing control: a caption and the value as a three-digit percentage.
class QvCLAF_SmthSlider : public QvCLAF_Base
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    void drawRotarySliderWithMouse (juce::Graphics&, juce::Slider&, bool mouseOverOrDragging);

    static juce::String percentText (double value);
};
