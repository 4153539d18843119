/*
 * Declares the macro row. knobs and knobAreas share one index order, calcLayout rebuilds knobAreas
 * on every resize, and attachParams rebuilds the owned attachments, discarding the previous ones.
 */
#pragma once

#include <JuceHeader.h>
#include "gui/toolkit/GuiBase.h"
#include "gui/toolkit/KnobLooksFx.h"

#include <array>

// The four macro knobs, shown in place of the waveform display.
class MacroPanel : public QvKORVEL_GuiBase
{
public:
    static constexpr int numMacros = 4;

    MacroPanel();
    ~MacroPanel() override;

    void attachParams (juce::AudioProcessorValueTreeState& state);

    void calcLayout() override;
    void resized() override;
    void paint (juce::Graphics&) override;

    juce::SharedResourcePointer<QvCLAF_MacroKnob> macroKnobLook;
    juce::Rectangle<float> outerArea, innerArea;
    juce::Array<juce::Rectangle<int>> knobAreas;
    std::array<FxKnob, numMacros> knobs;
    juce::OwnedArray<juce::SliderParameterAttachment> attachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacroPanel)
};
