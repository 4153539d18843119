#pragma once

#include "fx/LfoNodeBase.h"

// Six-stage phaser: first-order allpass stages whose common coefficient an LFO
// sweeps between about 400 Hz and 8000 Hz, with soft-clipped, band-limited
// feedback. Outputs the wet signal; the notches appear in the unit's mix.
class QvFxNode_Phaser : public QvLfoNodeBase
{
public:
    QvFxNode_Phaser();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context, const FxModBlock& modBlock,
                                const FxNodeParams* params, const bool* modulatedFlags, int numSamples) override;
    void applyParamsNow (FxNodeParams params) override;

    static constexpr int numStages = 6;

    // Allpass coefficient of a normalised stage frequency (1 at Nyquist).
    static float stageCoefficient (float f) { return (1.0f - f) / (1.0f + f); }

private:
    friend class QvLfoNodeBase;

    struct PhaserStage
    {
        float sampleRate = 44100.0f;
        float invSampleRate = 1.0f / 44100.0f;
        float f = 400.0f / 22050.0f;
        float g = 0.0f;
        float state = 0.0f;
    };

    void updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags,
                       int numSamples);
    void renderWet (const juce::dsp::ProcessContextReplacing<float>& context, int numSamples);
    void setToneTargets (float cutoff, bool highPassMode);

    BlockRamp rateRamp { 0.5f };
    juce::LinearSmoothedValue<float> depthRamp { 0.5f };
    BlockRamp widthRamp { 0.0f };
    BlockRamp feedbackRamp { 0.0f };
    BlockRamp lpRamp { 1.0f };
    BlockRamp hpRamp { 0.0f };
    PhaserStage stages[2][numStages];
    float feedback[2] = { 0.0f, 0.0f };
    juce::dsp::LookupTableTransform<float> shapeTable;
    float sweepLow = 400.0f / 22050.0f;
    float sweepHigh = 8000.0f / 22050.0f;
};
