#pragma once

#include "fx/FxUnitProcBase.h"
#include "fx/nodes/NodeRamps.h"

// Transient shaper: four peak envelopes on the channels' summed magnitudes; fast minus slow
// attack marks transients, two releases mark the sustain, and their sum
// scales a smoothed copy of the input that is added back.
class QvFxNode_EnvShape : public QvFxUnitProcBase
{
public:
    QvFxNode_EnvShape();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context, const FxModBlock& modBlock,
                                const FxNodeParams* params, const bool* modulatedFlags, int numSamples) override;

private:
    void updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags, int numSamples);
    void updateAttackShape();
    void updateSustainShape();
    void setFixedCoefficients();
    void shapeBlock (juce::dsp::AudioBlock<float>& block, int numSamples);

    NodeRamp outputRamp { 0.0f };
    NodeRamp attackRamp { 0.5f };
    NodeRamp sustainRamp { 0.5f };

    float env1 = 0.0f, env2 = 0.0f, env3 = 0.0f, env4 = 0.0f;
    float attackShape = 0.5f, sustainShape = 0.5f;
    float outputFactor = 1.0f;
    float attackCoef1 = 0.0f, attackCoef2 = 0.0f;
    float fastRelease = 0.0f;
    float slowAttack = 0.0f;
    float sustainRelease3 = 0.0f, sustainRelease4 = 0.0f;
    float smoothA = 0.982f, smoothB = 0.018f, smoothC = 0.0f;
    float smoothState[2] = { 0.0f, 0.0f };
};
