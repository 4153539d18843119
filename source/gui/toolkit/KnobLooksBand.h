#pragma once

#include "gui/toolkit/QvCLAF_Base.h"
#include "gui/toolkit/GuiBase.h"
#include "gui/toolkit/KnobArcPathSet.h"

// Looks of the band-control, crossover and equaliser knobs and of the vertical
// mix slider. Like the FX looks they draw only from the slider being painted.

// "Input", "Width", "Pan", "Output" of the band and master control panels.
class QvCLAF_BandCtrlKnob : public QvCLAF_Base
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    int getSliderPopupPlacement (juce::Slider&) override { return juce::BubbleComponent::above; }

    void drawRotarySliderWithMouse (juce::Graphics&, int width, float sliderPos, float rotaryStartAngle,
                                    float rotaryEndAngle, juce::Slider&, bool mouseOverOrDragging);

    const KnobArcPathSet knobArcPaths;
};

// The two crossover-frequency knobs: no caption, the knob fills the slider.
class QvCLAF_XfreqKnob : public QvCLAF_Base
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    void drawRotarySliderWithMouse (juce::Graphics&, int width, float sliderPos, float rotaryStartAngle,
                                    float rotaryEndAngle, juce::Slider&, bool mouseOverOrDragging);

    const KnobArcPathSet knobArcPaths;
};

// The six knobs of the three-band equaliser; all of them read from the centre.
class QvCLAF_EqKnob : public QvCLAF_Base
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    int getSliderPopupPlacement (juce::Slider&) override { return juce::BubbleComponent::above; }

    void drawRotarySliderWithMouse (juce::Graphics&, int width, float sliderPos, float rotaryStartAngle,
                                    float rotaryEndAngle, juce::Slider&, bool mouseOverOrDragging);

    // "FreqLo" is captioned "Freq", "GainHi" "Gain"; the panel labels the bands.
    static juce::String captionFor (const juce::String& name);

    juce::SharedResourcePointer<BipolarKnobNames> bipolarNames;
    const KnobArcPathSet knobArcPaths;
};

// The vertical dry/wet slider of an FX slot and the LFO / envelope sliders.
class QvCLAF_MixLevSlider : public QvCLAF_Base
{
public:
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    void drawLinearSliderWithMouse (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                    juce::Slider::SliderStyle, juce::Slider&, bool mouseOverOrDragging);

    const KnobArcPathSet knobArcPaths;
};
