#pragma once

#include "fx/FxUnitProcBase.h"
#include "fx/nodes/NodeRamps.h"

// Delay-line pitch shifter with its own shift per channel: two taps half a
// window apart drift through a 5000-sample window and are crossfaded so the
// one crossing the wrap point is silent.
class QvFxNode_PitchShifter : public QvFxUnitProcBase
{
public:
    QvFxNode_PitchShifter();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context, const FxModBlock& modBlock,
                                const FxNodeParams* params, const bool* modulatedFlags, int numSamples) override;

    // Samples a tap's delay grows by per sample; the pitch ratio is 1 - rate.
    static float shiftRate (float knob, bool detune);

    static constexpr int windowLength = 5000;
    static constexpr int tapOffset = 2500;
    static constexpr int restDelay = tapOffset + 12;

    struct ShiftDelayLine
    {
        void prepare();
        void clear();
        float writeAndRead (float x, float delay) noexcept;

        juce::AudioBuffer<float> buffer;
        int writePos = 0;
        int length = 5024;
        float lastOutput = 0.0f;
    };

    struct ShiftChannelState
    {
        float tapA = 0.0f, tapB = 0.0f;
        float weightA = 0.0f, weightB = 0.0f;
        float rate = 0.0f;
        float lastOutput = 0.0f;
        float crossfade = 0.0f;
        NodeRamp rateRamp { 0.0f };
    };

private:
    void updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags, int numSamples);
    void processShift (juce::dsp::AudioBlock<float>& block, int numSamples);

    NodeRamp outputRamp { 1.0f };
    ShiftDelayLine lines[4]; // left A, left B, right A, right B
    ShiftChannelState channels[2];
};
