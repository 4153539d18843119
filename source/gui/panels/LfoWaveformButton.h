/*
 * Declares the eight-way selector. The wave index is owned by the hidden slider and its parameter
 * attachment, and the buttons only mirror it. getSelectedWave returns the index last set by a
 * click or by the deferred relight, so it can briefly lag a host change.
 */
#pragma once

#include <JuceHeader.h>
#include "gui/toolkit/GuiBase.h"
#include "gui/toolkit/ShadedButtonLooks.h"

#include <array>
#include <memory>

// Eight-way waveform selector of an LFO: a two-column grid of radio buttons over
// a hidden slider that carries the wave parameter (0-7).
class LFO_WaveformButton : public QvKORVEL_GuiBase
{
public:
    static constexpr int numWaves = 8;

    LFO_WaveformButton();
    ~LFO_WaveformButton() override;

    void attachParam (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID);

    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void handleAsyncUpdate() override;
    // Left empty: this selector reacts to no index change from the base.
    void indexChanged() override {}

    void resized() override;
    void paint (juce::Graphics&) override;

    int getSelectedWave() const noexcept { return selectedWave; }

    juce::SharedResourcePointer<QvCLAF_WaveformButton> waveButtonLook;
    // Written by buttonClicked and handleAsyncUpdate, so it can trail the slider until the async
    // update runs.
    int selectedWave = 0;
    std::array<juce::TextButton, numWaves> waveButtons;
    juce::Slider waveSlider;   // never shown
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> waveAttachment;
    juce::Rectangle<int> bounds;
    std::array<juce::Rectangle<int>, numWaves> buttonAreas;
    // Entry i labels button i, and clicking that button sets the parameter to i.
    const juce::StringArray waveButtonTexts { "Sin", "Tri", "ExpLog", "Up", "UpC1", "UpDown", "RectUp", "Rnd" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFO_WaveformButton)
};
