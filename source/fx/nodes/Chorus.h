#pragma once

#include "fx/LfoNodeBase.h"

// Stereo chorus: the band-limited input is read back from a delay line at 7 ms
// plus up to 15 ms x depth, swept by an LFO whose channel phases sit 0.05 or
// 0.45 of a cycle apart, with a little cross-feedback. Outputs the wet signal only.
class QvFxNode_Chorus : public QvLfoNodeBase
{
public:
    QvFxNode_Chorus();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context, const FxModBlock& modBlock,
                                const FxNodeParams* params, const bool* modulatedFlags, int numSamples) override;
    void applyParamsNow (FxNodeParams params) override;

private:
    friend class QvLfoNodeBase;

    // One-pole high-pass at 23 Hz that keeps DC out of the feedback.
    struct FeedbackHighPass
    {
        float sampleRate = 1000.0f;
        float invSampleRate = 0.001f;
        float state[2] = { 0.0f, 0.0f };
        float G = 0.0f;

        void prepare (double rate);
        void clear();
        float process (float x, int channel) noexcept;
    };

    void updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags,
                       int numSamples);
    void renderWet (const juce::dsp::ProcessContextReplacing<float>& context, int numSamples);
    void runLfoWhileWidthMoves (int numSamples);
    static float depthFromKnob (float v);

    int wholeDelay[2] = { 1, 1 };
    float delayFraction[2] = { 0.0f, 0.0f };
    juce::dsp::LookupTableTransform<float> shapeTable;
    BlockRamp rateRamp { 0.5f };
    juce::LinearSmoothedValue<float> depthRamp { 0.5f };
    // Per sample over 100 ms: a block step of the channels' phase gap would
    // jump the second channel's delay by several samples.
    juce::LinearSmoothedValue<float> widthRamp { 0.0f };
    BlockRamp hpRamp { 0.0f };
    BlockRamp lpRamp { 1.0f };
    FeedbackHighPass feedbackHighPass;
};
