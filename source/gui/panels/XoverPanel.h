#pragma once

#include <JuceHeader.h>
#include "gui/panels/FxModKnob.h"
#include "gui/toolkit/GuiBase.h"
#include "gui/toolkit/KnobLooksBand.h"
#include "gui/toolkit/LabelLooks.h"

#include <array>

// The two modulation slots of one crossover split.
class QvKORVEL_XoverModKnobPanel : public QvKORVEL_GuiBase
{
public:
    QvKORVEL_XoverModKnobPanel();

    // split: FxModKnob::lowMidCrossover or FxModKnob::midHighCrossover.
    void attachParams (juce::AudioProcessorValueTreeState& state, int split);

    void calcLayout() override;
    void resized() override { calcLayout(); }
    void paint (juce::Graphics&) override;

    std::array<FxModKnob, 2> modKnobs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvKORVEL_XoverModKnobPanel)
};

// The strip under the band pages: the low/mid and mid/high split frequencies,
// each a knob with its frequency readout and two modulation slots, around a
// small drawing of the crossover.
class QvKORVEL_XoverPanel : public QvKORVEL_GuiBase
{
public:
    QvKORVEL_XoverPanel();
    ~QvKORVEL_XoverPanel() override;

    void attachParams (juce::AudioProcessorValueTreeState& state);

    // Writes readout 0 (low/mid) or 1 (mid/high) from its knob's value.
    void xoverFreqText (int index);

    // The split frequency the crossover uses for a knob value, floored to 1/100 Hz.
    static float readoutFrequency (int index, float value) noexcept;
    static juce::String frequencyText (float hz);

    void calcLayout() override;
    void resized() override;
    void paint (juce::Graphics&) override;

    juce::SharedResourcePointer<QvCLAF_XfreqKnob> xfreqKnobLook;
    juce::SharedResourcePointer<QvCLAF_XpointLabel> xpointLabelLook;

    juce::Rectangle<float> outlineArea;
    std::array<juce::Rectangle<int>, 2> nameLabelAreas, knobAreas, valueLabelAreas;

    std::array<QvKORVEL_GuiBase::SnapSlider_Center, 2> freqSliders;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> attachments;
    std::array<juce::Label, 2> valueLabels, nameLabels;
    std::array<QvKORVEL_XoverModKnobPanel, 2> modPanels;

    juce::Path crossoverPath;
    float strokeThickness = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvKORVEL_XoverPanel)
};
