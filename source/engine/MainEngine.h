#pragma once

#include <JuceHeader.h>
#include "engine/AudioProcBase.h"

#include <atomic>

class QvMeter;
class WaveformViewComponent;

// Runs the signal flow of every block.
class QvKORVEL_MainEngine : public QvAudioProcBase,
                            private juce::MultiTimer
{
public:
    QvKORVEL_MainEngine (QvMeter& lowLeft, QvMeter& lowRight,
                         QvMeter& midLeft, QvMeter& midRight,
                         QvMeter& highLeft, QvMeter& highRight,
                         WaveformViewComponent& waveformView,
                         juce::Value* modSignalValues);
    ~QvKORVEL_MainEngine() override;

    void prepare (const juce::dsp::ProcessSpec& spec);
    void renderBlock (juce::dsp::AudioBlock<float>& main, juce::dsp::AudioBlock<float>& sidechain);
    void reset() override;

    void setParameterById (const juce::String& id, float value) override;

    int getLimiterLookAheadSamples() const noexcept { return 0; }

    std::atomic<bool> latencyChanged { true };
    std::atomic<bool> limiterOn { false };

private:
    void timerCallback (int timerID) override;

    std::array<QvMeter*, 6> bandMeters;
    WaveformViewComponent* waveformView;
    juce::Value* modSignalValues;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvKORVEL_MainEngine)
};
