#pragma once

#include <JuceHeader.h>
#include "gui/panels/FxModKnob.h"
#include "gui/toolkit/GuiBase.h"
#include "gui/toolkit/KnobLooksBand.h"
#include "gui/toolkit/KnobLooksFx.h"
#include "gui/toolkit/LabelLooks.h"

#include <array>
#include <functional>
#include <memory>

// "low_unit1_" .. "high_unit5_" for band 0-2 and unit 0-4, "master_fx_" for band 3;
// empty for anything else, so no parameter is found.
juce::String fxUnitParameterPrefix (int band, int unit);

// One FX knob of a slot with its two modulation knobs below it. Holds no FX
// type logic: the slot writes caption, colour, value text and popup state.
class FxKnobPanel : public QvKORVEL_GuiBase
{
public:
    FxKnobPanel();
    ~FxKnobPanel() override;

    // band 0-2 with unit 0-4, or band 3 for the master unit; knobIndex 0-3.
    void attachParams (juce::AudioProcessorValueTreeState& state, int band, int unit, int knobIndex);

    static juce::String knobParameterId (int band, int unit, int knobIndex);

    // Outside the editor this changes nothing: the popups live in the editor.
    void setPopupDisplay (bool on);
    void setValueToText (std::function<juce::String (float)> toText);

    void calcLayout() override;
    void resized() override;
    void paint (juce::Graphics&) override;

    juce::SharedResourcePointer<QvCLAF_FxKnob> fxKnobLook;
    juce::SharedResourcePointer<QvCLAF_ModKnob> modKnobLook;
    juce::Rectangle<int> knobArea;
    juce::Array<juce::Rectangle<int>> modKnobAreas;
    FxKnob knob;
    std::array<FxModKnob, 2> modKnobs;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> knobAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxKnobPanel)
};

// The dry/wet mix of a slot: a vertical slider captioned "Mix" with the two
// modulation knobs of the mix (modulation control 5) below it.
class MixLevSlider : public QvKORVEL_GuiBase
{
public:
    MixLevSlider();
    ~MixLevSlider() override;

    void attachParams (juce::AudioProcessorValueTreeState& state, int band, int unit);

    static juce::String mixParameterId (int band, int unit);

    void calcLayout() override;
    void resized() override;
    void paint (juce::Graphics&) override;

    juce::SharedResourcePointer<QvCLAF_MixLevSlider> mixLook;
    juce::SharedResourcePointer<QvCLAF_SliderLabel> labelLook;
    juce::Rectangle<int> sliderArea;
    juce::Array<juce::Rectangle<int>> modKnobAreas;
    juce::Rectangle<int> labelArea;
    juce::Slider slider;
    std::array<FxModKnob, 2> modKnobs;
    juce::Label label;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixLevSlider)
};
