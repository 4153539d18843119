#pragma once

#include <JuceHeader.h>
#include <array>

class QvkorvelAudioProcessor;
class QvMeter;
class WaveformFeed;

// The plug-in's window, drawn at its design size of 1150 x 670.
class QvkorvelAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int designWidth = 1150;
    static constexpr int designHeight = 670;

    QvkorvelAudioProcessorEditor (QvkorvelAudioProcessor& processor,
                                  QvMeter& outLeft, QvMeter& outRight,
                                  QvMeter& lowLeft, QvMeter& lowRight,
                                  QvMeter& midLeft, QvMeter& midRight,
                                  QvMeter& highLeft, QvMeter& highRight,
                                  WaveformFeed& waveformFeed,
                                  std::array<std::array<int, 5>, 3>& fxOrders,
                                  std::array<juce::Value, 10>& modSignalValues,
                                  juce::Value& loadingValue,
                                  juce::Value& refreshValue);
    ~QvkorvelAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    QvkorvelAudioProcessor& audioProcessor;
    std::array<QvMeter*, 8> meters;
    WaveformFeed& waveformFeed;
    std::array<std::array<int, 5>, 3>& fxOrders;
    std::array<juce::Value, 10>& modSignalValues;
    juce::Value& loadingValue;
    juce::Value& refreshValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvkorvelAudioProcessorEditor)
};
