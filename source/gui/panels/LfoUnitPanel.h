#pragma once

#include <JuceHeader.h>
#include "gui/panels/LfoWaveformButton.h"
#include "gui/toolkit/GuiBase.h"
#include "gui/toolkit/KnobLooksBand.h"
#include "gui/toolkit/KnobLooksFx.h"
#include "gui/toolkit/LabelLooks.h"
#include "gui/toolkit/ShadedButtonLooks.h"

#include <array>

// One LFO's page of the modulation section: waveform selector, Rate, Phase,
// Offset and Jitter knobs, the Sync / invert / square-root / saturate options,
// the Width slider and the smoothing control.
class LfoUnitPanel : public QvKORVEL_GuiBase
{
public:
    enum KnobIndex { rateKnob, phaseKnob, offsetKnob, jitterKnob, widthSlider, smoothKnob, numKnobs };
    enum ButtonIndex { syncButton, invertButton, squareButton, saturateButton, numButtons };

    LfoUnitPanel();
    ~LfoUnitPanel() override;

    // Binds to LFO unitIndex + 1 ("lfo_unit1_rate" ...).
    void attachParams (juce::AudioProcessorValueTreeState& state, int unitIndex);
    void setPopupDisplay (bool on);

    // The Rate knob's text: a tempo division while Sync is on, else hertz.
    juce::String rateText (double value) const;

    void calcLayout() override;
    void resized() override;
    void paint (juce::Graphics&) override;

    juce::SharedResourcePointer<QvCLAF_FxKnob> knobLook;
    juce::SharedResourcePointer<QvCLAF_LfoButton> buttonLook;
    juce::SharedResourcePointer<QvCLAF_MixLevSlider> sliderLook;
    juce::SharedResourcePointer<QvCLAF_SliderLabel> labelLook;
    juce::SharedResourcePointer<QvCLAF_SmthSlider> smoothLook;

    juce::Rectangle<float> outerArea, innerArea;
    juce::Rectangle<int> waveArea;
    juce::Array<juce::Rectangle<int>> knobAreas, buttonAreas;
    juce::Rectangle<int> knobBlock, widthArea, widthLabelArea, smoothArea;

    LFO_WaveformButton waveSelector;
    std::array<FxKnob, numKnobs> knobs;
    std::array<juce::TextButton, numButtons> optionButtons;
    juce::Label widthLabel;

    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachments;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> buttonAttachments;

private:
    juce::Component* findEditor() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoUnitPanel)
};
