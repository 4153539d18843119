#pragma once

#include <JuceHeader.h>

// Base of the engines that live inside the plug-in: never handed to a host,
// used for its play-head holder, its reset slot and the parameter hook.
class QvAudioProcBase : public juce::AudioProcessor
{
public:
    QvAudioProcBase() = default;

    const juce::String getName() const override { return {}; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    virtual void setParameterById (const juce::String& /*id*/, float /*value*/) {}
    virtual void setTempoValue (double bpm) { tempoBpm = bpm; }

protected:
    juce::dsp::ProcessSpec processSpec { 10000.0, 10, 2 };
    double tempoBpm = 10.0;
};
