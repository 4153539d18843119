#pragma once

#include "fx/DynamicsNodeBase.h"

// Feed-forward peak compressor with a hard knee: an instant-attack peak
// follower on the linked level, 4:1 or 16:1, attack/release gain smoothing
// and 0..+12 dB make-up.
class QvFxNode_Comp : public QvDynamicsNodeBase
{
public:
    QvFxNode_Comp();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context, const FxModBlock& modBlock,
                                const FxNodeParams* params, const bool* modulatedFlags, int numSamples) override;

    // Threshold level for a normalised value: -60..+6 dB on a 0.7 power law.
    static float thresholdLevel (float value);
    // Attack and release times in milliseconds.
    static float attackMs (float value);
    static float releaseMs (float value);

private:
    void updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags, int numSamples);
    void computeAttack();
    void computeRelease();
    float timeCoefficient (float seconds) const;

    float thresholdGain = 1.9953f;
    float ratio = 4.0f;
    float invRatio = 0.25f;
    float slope = -0.75f;
    float thresholdTerm = 1.0f;
    float attackCoef = 0.0f, releaseCoef = 0.0f, peakReleaseCoef = 0.0f;
    float peakEnvelope = 0.0f;
    float gainState = 1.0f;
};
