#pragma once

#include <JuceHeader.h>

#include "engine/InnerProcessor.h"

// Common base of the LFO, envelope-follower and macro engines, driven through
// the virtual operations below on the audio thread (construction and
// destruction on the message thread).
class QvMod2_EngineBase : public QvInnerProcessor,
                          public juce::HighResolutionTimer
{
public:
    explicit QvMod2_EngineBase (int unitIndex);
    ~QvMod2_EngineBase() override = default;

    // juce::HighResolutionTimer: never started.
    void hiResTimerCallback() override {}

    virtual void prepare (const juce::dsp::ProcessSpec& spec) = 0;

    // Every setting at its parameter's value, without a glide. Allocates
    // nothing: the audio thread calls it for the first block after a
    // prepare, which calls it too.
    virtual void landOnControls() noexcept {}

    // Envelope followers: reads the main or sidechain block, writes one channel.
    virtual void processModulation (juce::dsp::AudioBlock<float>& out,
                                    const juce::dsp::AudioBlock<float>& main,
                                    const juce::dsp::AudioBlock<float>& sidechain,
                                    float ppq, bool isPlaying, int numSamples);

    // LFOs (one channel) and macros (four channels).
    virtual void processModulation (juce::dsp::AudioBlock<float>& out,
                                    float ppq, bool isPlaying, int numSamples);

    virtual void initialise() = 0;
    virtual void parameterChanged (const juce::String& id, float value);
    virtual void setTempo (float bpm);
    virtual void syncToHostPosition (float ppq);

    // Rate in Hz of the tempo-sync division selected by a normalised value.
    virtual float syncRateToHz (float normalisedRate, float bpm);

    juce::dsp::ProcessSpec processSpec { 10000.0, 10, 2 };
    float tempoBpm = 120.0f;
    int unitIndex = 0;
    juce::Random random { 1 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvMod2_EngineBase)
};
