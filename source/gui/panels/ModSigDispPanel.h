#pragma once

#include <JuceHeader.h>
#include "gui/panels/WaveformViewComponent.h"
#include "gui/toolkit/GuiBase.h"

// Framed waveform display of the modulation section. Switches the view (and
// with it the engine's feeding) on half a second after the section is built,
// and off again when the section closes.
class ModSigDispPanel : public QvKORVEL_GuiBase
{
public:
    static constexpr int activationDelayMs = 500;

    explicit ModSigDispPanel (WaveformFeed& feed);
    ~ModSigDispPanel() override;

    void timerCallback() override;
    void calcLayout() override;
    void resized() override;
    void paint (juce::Graphics&) override;

    WaveformViewComponent view;
    juce::Rectangle<float> frameArea, innerArea, viewArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModSigDispPanel)
};
