#pragma once

#include "fx/LfoNodeBase.h"

// Flanger with band-limited feedback: each channel writes its input plus the
// fed-back output into a 2048-sample circle and reads it back at a delay swept
// by an LFO. Delays are in samples whatever the sample rate. Outputs the wet signal only.
class QvFxNode_Flanger : public QvLfoNodeBase
{
public:
    QvFxNode_Flanger();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context, const FxModBlock& modBlock,
                                const FxNodeParams* params, const bool* modulatedFlags, int numSamples) override;
    void applyParamsNow (FxNodeParams params) override;

    static constexpr int circleSize = 2048;

private:
    friend class QvLfoNodeBase;

    void updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags,
                       int numSamples);
    void renderWet (const juce::dsp::ProcessContextReplacing<float>& context, int numSamples);

    BlockRamp rateRamp { 0.5f };
    BlockRamp depthRamp { 0.5f };
    BlockRamp feedbackRamp { 0.5f };
    BlockRamp polarityRamp { 1.0f };
    BlockRamp delayRamp { 0.5f };
    bool widthOn = false;
    juce::dsp::LookupTableTransform<float> shapeTable;
    float baseDelay = 1.0f;
    float sweepRange = 0.0f;
    float smoothedRange = 0.0f;
    // The base delay follows its block value sample by sample, like the range:
    // a block step of several samples in the read position clicks.
    float smoothedBase = 1.0f;
    bool baseFromBlock = true; // the first block after prepare starts on its base
    float previousOutput[2] = { 0.0f, 0.0f };
    int writeIndex = 0;
};
