#pragma once

#include <JuceHeader.h>
#include "gui/toolkit/ButtonLooks.h"
#include "gui/toolkit/GuiBase.h"
#include "gui/toolkit/KnobLooksBand.h"
#include "gui/toolkit/LabelLooks.h"

#include <array>
#include <memory>

// The master's three-band equaliser: a frequency and a gain knob per band, a
// caption over each pair and a power switch that disables the knobs while off.
class QvKORVEL_3BandEqPanel : public QvKORVEL_GuiBase
{
public:
    QvKORVEL_3BandEqPanel();
    ~QvKORVEL_3BandEqPanel() override;

    void attachParams (juce::AudioProcessorValueTreeState& state);
    void setPopupDisplay (bool on);
    void updateKnobsEnabled();

    void calcLayout() override;
    void resized() override;
    void paint (juce::Graphics&) override;

    static constexpr int numKnobs = 6;

    juce::SharedResourcePointer<QvCLAF_PowerButton2> powerLook;
    juce::SharedResourcePointer<QvCLAF_EqKnob> eqKnobLook;
    juce::SharedResourcePointer<QvCLAF_EqLabel> eqLabelLook;

    juce::Rectangle<int> powerArea;
    juce::Rectangle<float> outerArea, innerArea;
    juce::Array<juce::Rectangle<int>> knobAreas;
    juce::Array<juce::Rectangle<int>> labelAreas;

    juce::TextButton powerButton;
    std::array<FxKnob, numKnobs> knobs;
    std::array<juce::Label, 3> bandLabels;
    const std::array<juce::String, numKnobs> knobNames { "FreqLo", "GainLo", "FreqMid", "GainMid", "FreqHi", "GainHi" };
    const std::array<juce::String, 3> labelTexts { "low", "mid", "high" };

    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> knobAttachments;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> powerAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvKORVEL_3BandEqPanel)
};
