#include "fx/nodes/Phaser.h"

#include "dsp/SoftClip.h"

#include <cmath>

namespace
{
constexpr float lowestRateHz = 0.05f, highestRateHz = 10.0f;

void flushTiny (float& s, float threshold)
{
    if (! (std::abs (s) > threshold))   // NaN included
        s = 0.0f;
}
} // namespace

QvFxNode_Phaser::QvFxNode_Phaser()
    : shapeTable (squaredTriangle, 0.0f, 1.0f, 128)
{
}

void QvFxNode_Phaser::prepare (const juce::dsp::ProcessSpec& spec)
{
    const double fs = spec.sampleRate;
    prepareLfoNode (spec, 300.0f, 13000.0f, 250.0f);

    snapRamp (rateRamp, fs, 0.0005);
    snapRamp (depthRamp, fs, 0.01);
    snapRamp (widthRamp, fs, 0.0005);
    snapRamp (feedbackRamp, fs, 0.0005);
    snapRamp (lpRamp, fs, 0.0005);
    snapRamp (hpRamp, fs, 0.0005);

    const float nyquist = (float) fs * 0.5f;
    sweepLow = 400.0f / nyquist;
    sweepHigh = juce::jmax (8000.0f / nyquist, sweepLow);

    for (auto& channel : stages)
        for (auto& stage : channel)
        {
            stage.sampleRate = (float) fs;
            stage.invSampleRate = 1.0f / stage.sampleRate;
            stage.g = stageCoefficient (stage.f);
            stage.state = 0.0f;
        }
    feedback[0] = feedback[1] = 0.0f;
}

void QvFxNode_Phaser::reset()
{
    for (auto& channel : stages)
        for (auto& stage : channel)
            stage.state = 0.0f;
    feedback[0] = feedback[1] = 0.0f;

    if (hpToneFilter != nullptr)
    {
        clearToneStates (*hpToneFilter);
        clearToneStates (*lpToneFilter);
    }
}

void QvFxNode_Phaser::setToneTargets (float cutoff, bool highPassMode)
{
    if (highPassMode)
    {
        lpRamp.setTargetValue (1.0f);
        hpRamp.setTargetValue (cutoff);
    }
    else
    {
        hpRamp.setTargetValue (0.0f);
        lpRamp.setTargetValue (cutoff);
    }
}

void QvFxNode_Phaser::updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags,
                                    int numSamples)
{
    widthRamp.setTargetValue (params.button2 > 0.0f ? 0.9f : 0.0f);

    const float rate = modulatedKnob (params.knob1, modLaneKnob1, modBlock, modulatedFlags, numSamples, 0.0f, 1.0f);
    stepLfoRate (rateRamp, rate, lowestRateHz, highestRateHz);

    depthRamp.setTargetValue (modulatedKnob (params.knob2, modLaneKnob2, modBlock, modulatedFlags, numSamples, 0.0f, 1.0f));
    feedbackRamp.setTargetValue (modulatedKnob (params.knob3, modLaneKnob3, modBlock, modulatedFlags, numSamples, 0.001f, 1.0f));

    // The cutoff is left unclamped here; the tone mapping clamps it.
    setToneTargets (modulatedKnob (params.knob4, modLaneKnob4, modBlock, modulatedFlags, numSamples, -1.0e9f, 1.0e9f),
                    params.button4 != 0.0f);

    stepToneRamps (hpRamp, lpRamp);
    firstUpdate = false;
}

void QvFxNode_Phaser::processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context,
                                             const FxModBlock& modBlock, const FxNodeParams* params,
                                             const bool* modulatedFlags, int numSamples)
{
    processWetAtQuarterLevel (*this, context, modBlock, params, modulatedFlags, numSamples, 4.0f);
}

void QvFxNode_Phaser::renderWet (const juce::dsp::ProcessContextReplacing<float>& context, int numSamples)
{
    const float k = std::sqrt (juce::jmax (feedbackRamp.getNextValue(), 0.0f)) * 0.697f + 0.3f;
    runLfo (widthRamp, numSamples);
    shapeSweep (shapeTable, depthRamp, numSamples);
    const float* sweep[2] = { lfoWork.getChannelPointer (0), lfoWork.getChannelPointer (1) };

    for (auto& channel : stages)
        for (auto& stage : channel)
            flushTiny (stage.state, 1.0e-8f);

    auto& block = context.getOutputBlock();
    const int channels = juce::jmin ((int) block.getNumChannels(), 2);
    auto& hp = *hpToneFilter;
    auto& lp = *lpToneFilter;

    for (int c = 0; c < channels; ++c)
    {
        float* samples = block.getChannelPointer ((size_t) c);
        auto& chain = stages[c];

        for (int n = 0; n < numSamples; ++n)
        {
            float x = samples[n] + feedback[c];

            if (--controlCountdown < 1)
            {
                controlCountdown = 32;
                const float f = sweepLow + (sweepHigh - sweepLow) * sweep[c][n];
                const float g = stageCoefficient (f);

                for (auto& stage : chain)
                {
                    stage.f = f;
                    stage.g = g;
                    // A stage with a small coefficient rings down within a long
                    // block; flushing per segment keeps denormals out.
                    flushTiny (stage.state, 1.0e-8f);
                }
            }

            for (auto& stage : chain)
            {
                const float y = stage.state - stage.g * x;
                stage.state = stage.g * y + x;
                x = y;
            }

            samples[n] = x;

            const float z = softClipRational (x * k);
            const float v = (z - hp.state[c]) * hp.g;
            const float low = hp.state[c] + v;
            hp.state[c] = low + v;
            const float high = z - low;
            const float w = (high - lp.state[c]) * lp.g;
            const float out = lp.state[c] + w;
            lp.state[c] = out + w;
            feedback[c] = std::abs (out) < 1.0e-15f ? 0.0f : out;
        }

        flushTiny (hp.state[c], 1.0e-15f);
        flushTiny (lp.state[c], 1.0e-15f);
    }

    for (auto& fb : feedback)
        flushTiny (fb, 1.0e-8f);
}

void QvFxNode_Phaser::applyParamsNow (FxNodeParams params)
{
    rateRamp.setCurrentAndTargetValue (params.knob1);
    depthRamp.setCurrentAndTargetValue (params.knob2);
    feedbackRamp.setCurrentAndTargetValue (params.knob3);
    widthRamp.setTargetValue (params.button2 > 0.0f ? 0.9f : 0.0f);
    setToneTargets (params.knob4, params.button4 != 0.0f);
    hpRamp.setCurrentAndTargetValue (hpRamp.getTargetValue());
    lpRamp.setCurrentAndTargetValue (lpRamp.getTargetValue());

    if (FxNodeLfo != nullptr)
    {
        setLfoRate (params.knob1, lowestRateHz, highestRateHz);
        tuneToneKnobs (hpRamp.getTargetValue(), lpRamp.getTargetValue());
    }
}
