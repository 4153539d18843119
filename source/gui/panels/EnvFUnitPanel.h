#pragma once

#include <JuceHeader.h>
#include "gui/toolkit/GuiBase.h"
#include "gui/toolkit/KnobLooksBand.h"
#include "gui/toolkit/KnobLooksFx.h"
#include "gui/toolkit/LabelLooks.h"
#include "gui/toolkit/ShadedButtonLooks.h"

#include <array>

// One envelope follower's page: HP, LP, Attack, Release, Gain and smoothing
// knobs, the invert and side-chain options, the Delay and Amp sliders.
class EnvFUnitPanel : public QvKORVEL_GuiBase
{
public:
    enum KnobIndex { hpKnob, lpKnob, attackKnob, releaseKnob, gainKnob, smoothKnob, ampSlider, delaySlider, numKnobs };
    enum ButtonIndex { invertButton, sidechainButton, numButtons };

    EnvFUnitPanel();
    ~EnvFUnitPanel() override;

    // Binds to envelope follower unitIndex + 1 ("env_unit1_hp" ...).
    void attachParams (juce::AudioProcessorValueTreeState& state, int unitIndex);
    void setPopupDisplay (bool on);

    void calcLayout() override;
    void resized() override;
    void paint (juce::Graphics&) override;

    juce::SharedResourcePointer<QvCLAF_FxKnob> knobLook;
    juce::SharedResourcePointer<QvCLAF_LfoButton> buttonLook;
    juce::SharedResourcePointer<QvCLAF_MixLevSlider> sliderLook;
    juce::SharedResourcePointer<QvCLAF_SliderLabel> labelLook;
    juce::SharedResourcePointer<QvCLAF_SmthSlider> smoothLook;

    juce::Rectangle<float> outerArea, innerArea;
    juce::Array<juce::Rectangle<int>> knobAreas, buttonAreas;
    juce::Rectangle<int> delayArea, ampArea, delayLabelArea, ampLabelArea;

    std::array<FxKnob, numKnobs> knobs;
    std::array<juce::TextButton, numButtons> optionButtons;
    juce::Label ampLabel, delayLabel;

    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachments;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> buttonAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvFUnitPanel)
};
