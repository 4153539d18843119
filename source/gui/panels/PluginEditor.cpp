#include "gui/panels/PluginEditor.h"
#include "core/PluginProcessor.h"

QvkorvelAudioProcessorEditor::QvkorvelAudioProcessorEditor (QvkorvelAudioProcessor& p,
                                                            QvMeter& outLeft, QvMeter& outRight,
                                                            QvMeter& lowLeft, QvMeter& lowRight,
                                                            QvMeter& midLeft, QvMeter& midRight,
                                                            QvMeter& highLeft, QvMeter& highRight,
                                                            WaveformFeed& feed,
                                                            std::array<std::array<int, 5>, 3>& orders,
                                                            std::array<juce::Value, 10>& values,
                                                            juce::Value& loading,
                                                            juce::Value& refresh)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p),
      meters { &outLeft, &outRight, &lowLeft, &lowRight, &midLeft, &midRight, &highLeft, &highRight },
      waveformFeed (feed),
      fxOrders (orders),
      modSignalValues (values),
      loadingValue (loading),
      refreshValue (refresh)
{
    setSize (designWidth, designHeight);
}

QvkorvelAudioProcessorEditor::~QvkorvelAudioProcessorEditor() = default;

void QvkorvelAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2d2d2d));
}

void QvkorvelAudioProcessorEditor::resized()
{
}
