#pragma once

#include "dsp/RoundHalfAway.h"
#include "fx/ShaperNodeBase.h"

// Sine-law overdrive: drive, a sine bend normalised so moderate drive keeps the
// level of small signals, HP/LP tone filters and an output level.
class QvFxNode_Drive : public QvShaperNodeBase
{
public:
    QvFxNode_Drive();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context, const FxModBlock& modBlock,
                                const FxNodeParams* params, const bool* modulatedFlags, int numSamples) override;

    // Drive factor for a knob value: 0..29 dB plain, 1..30 on a power law
    // once a modulation slot is active.
    static float driveFactor (float knob, bool modulated);

private:
    friend class QvShaperNodeBase;

    void updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags, int numSamples);
    void shapeBlock (juce::dsp::AudioBlock<float>& block, const juce::dsp::ProcessContextReplacing<float>& blockContext,
                     int numSamples);

    NodeRamp driveRamp { 0.0f };
    NodeRamp levelRamp { 1.0f };

    // The rational sine is only a sine within +-pi and runs off to its poles
    // beyond: fold the argument back into that range, as a sine repeats.
    static float foldedSine (float x)
    {
        constexpr float twoPi = 6.2831853f;
        return juce::dsp::FastMathApproximations::sin (x - twoPi * roundHalfAway (x * (1.0f / twoPi)));
    }

    static constexpr float driveScale = 0.31415927f; // pi / 10
    static constexpr float pi = 3.1415927f;
};
