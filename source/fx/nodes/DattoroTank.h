#pragma once

#include <JuceHeader.h>

#include "dsp/ToneFilter.h"
#include "fx/nodes/NodeRamps.h"
#include "fx/nodes/PlateSections.h"

// Plate tank: two cross-coupled halves, each a modulated allpass, a delay
// line, damping, decay, an allpass and a second line. The outputs are sums and
// differences of taps on the four lines.
class DattoroTank : public juce::dsp::ProcessorBase
{
public:
    DattoroTank();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    // Reads channel 0 (and 1) as the diffused input, writes the two outputs.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;

    // Normalised Decay: loop gain 0.1..0.9995.
    void setDecay (float value) { decayRamp.setTargetValue (std::sqrt (value) * 0.8995f + 0.1f); }
    // Damping amount d, 0 (200 Hz) to 1 (the top of the range).
    void setHighDamping (float d) { dampingRamp.setTargetValue (d); }
    void updateDamping();

    float dampingCutoff() const { return damping.cutoff; }
    float decayGain() const { return decayRamp.getCurrentValue(); }

private:
    juce::dsp::ProcessSpec spec { 44100.0, 10, 2 };
    plate::PlateAllpass allpassA, allpassB;
    plate::ModulatedAllpass modulatedA, modulatedB;
    plate::TappedDelayLine line1, line2, line3, line4;
    ToneFilter damping;
    // One-pole high-pass at 2 Hz in each half: the loop gain at DC comes close
    // to 1 at long decays, so an offset would gather in the tank.
    float dcCoefficient = 0.0f;
    float dcState[2] = { 0.0f, 0.0f };
    float fbA = 0.0f, fbB = 0.0f;
    NodeRamp decayRamp { std::sqrt (0.5f) * 0.699f + 0.3f };
    NodeRamp dampingRamp { 0.5f };
};
