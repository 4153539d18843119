#pragma once

#include <JuceHeader.h>

#include "dsp/ToneFilter.h"
#include "fx/nodes/NodeRamps.h"
#include "fx/nodes/PlateSections.h"

// Input stage of the plate: stereo to mono, pre-delay, 9 kHz low-pass and four
// allpass diffusers. Leaves the diffused mono signal in both channels.
class DattoroDiffuser : public juce::dsp::ProcessorBase
{
public:
    DattoroDiffuser();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;

    // Normalised pre-delay, 0..250 ms on the exp-skew curve.
    void setPreDelay (float value) { preDelayRamp.setTargetValue (value); }
    void initCoefficients();

    int preDelaySamples() const { return preDelayWhole; }

private:
    static float preDelaySecondsFor (float value);

    float sampleRate = 44100.0f;
    plate::PlateAllpass allpasses[4];
    ToneFilter inputLowPass;

    std::vector<float> preDelayBuffer;
    int preDelayWrite = 0;
    float preDelaySeconds = 0.0f;
    int preDelayWhole = 0;
    bool preDelayChanged = true;
    NodeRamp preDelayRamp { 0.0f };
};
