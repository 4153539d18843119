/*
 * Declares the bit crusher node whose base, as a friend, calls its private updateParams and
 * shapeBlock. Bit depth and hold length are ramps. Error feedback, last quantised value and held
 * sample are stored for two channels, while a single hold counter serves both.
 */
#pragma once

#include "fx/ShaperNodeBase.h"

// Bit crusher and sample-rate reducer, then HP/LP tone filters. Button 1
// picks the dithered, noise-shaped quantiser over the plain gated one.
class QvFxNode_Lofi : public QvShaperNodeBase
{
public:
    QvFxNode_Lofi();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context, const FxModBlock& modBlock,
                                const FxNodeParams* params, const bool* modulatedFlags, int numSamples) override;
    void applyParamsNow (FxNodeParams params) override;

private:
    friend class QvShaperNodeBase;

    void updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags, int numSamples);
    void shapeBlock (juce::dsp::AudioBlock<float>& block, const juce::dsp::ProcessContextReplacing<float>& blockContext,
                     int numSamples);
    float holdLengthFor (float knob, bool modulated) const;
    void quantiseShaped (juce::dsp::AudioBlock<float>& block, int numSamples, float steps, int hold);
    void quantisePlain (juce::dsp::AudioBlock<float>& block, int numSamples, float steps, int hold);
    float sampleHold (int channel, float y, int hold);

    NodeRamp bitsRamp { 1.0f };
    NodeRamp holdRamp { 1.0f };
    // Off when knob 2 is plainly at 1. sampleHold then passes samples straight through.
    bool holdActive = false;
    bool ditherOn = false;
    int holdCounter = 0;
    // Dither amplitude in quantiser steps, added before rounding.
    float ditherAmount = 0.001f;
    float errorAccumulator[2] = { 0.0f, 0.0f };
    float lastQuantised[2] = { 0.0f, 0.0f };
    float heldSample[2] = { 0.0f, 0.0f };
    juce::Random lofiRandom;
    // Hold rates in Hz, set from the sample rate in prepare.
    float minHoldRate = 0.0f;
    float maxHoldRate = 0.0f;
};
