#pragma once

#include "fx/DynamicsNodeBase.h"

// Noise gate with linear attack and release and a hold as long as the
// release, driven by the linked input level; 0..+12 dB output gain.
class QvFxNode_Gate : public QvDynamicsNodeBase
{
public:
    QvFxNode_Gate();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context, const FxModBlock& modBlock,
                                const FxNodeParams* params, const bool* modulatedFlags, int numSamples) override;

    // Threshold level for a normalised value: -60..0 dB on a 0.7 power law.
    static float thresholdLevel (float value);
    static float attackMs (float value);
    static float releaseMs (float value);

    int holdSamples() const { return holdLength; }

    enum GateState { closed = 0, open = 1, attacking = 2, releasing = 3 };

private:
    void updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags, int numSamples);
    void computeAttack();
    void computeRelease();
    float attackStepGain();
    float releaseStepGain();

    float thresholdGain = 0.001f;
    float attackStep = 0.0f;
    float releaseStep = 0.0f;
    int holdLength = 0;
    float gateGain = 0.0f;
    int holdCounter = 0;
    int gateState = closed;
};
