/*
 * Two-channel state-variable filter whose type knob morphs lowpass into bandpass into highpass.
 * Once per block, the type and resonance ramps step and new output weights are computed. Within
 * the block the weights slide from the old ones. The cutoff also glides per sample toward knob
 * plus modulation, and coefficients are recomputed every 32 samples. Channels beyond the first two
 * pass through unchanged.
 */
#include "fx/nodes/SVF.h"
#include "dsp/ExpSkew.h"

#include <cmath>

// A 128-point table on 0..1; points between entries are interpolated, so the weights approximate
// sqrt.
QvFxNode_SVF::QvFxNode_SVF()
    : sqrtTable ([] (float x) { return std::sqrt (x); }, 0.0f, 1.0f, 128)
{
}

void QvFxNode_SVF::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;
    invSampleRate = 1.0f / (float) spec.sampleRate;
    // This is 2·fs; multiplied by halfInvSampleRate, 1/(2·fs), it gives 1 in computeCoefficients.
    twiceSampleRate = 2.0f / invSampleRate;
    halfInvSampleRate = invSampleRate * 0.5f;
    snapRamp (typeRamp, spec.sampleRate, 0.0005);
    snapRamp (resoRamp, spec.sampleRate, 0.0005);
    // The weights stand where the type does: nothing slides in the first block.
    computeSvfMix (juce::jlimit (0.0f, 1.0f, typeRamp.getCurrentValue()));
    reset();
}

void QvFxNode_SVF::reset()
{
    // The cutoff glide restarts from 0, the 35 Hz bottom of the range, and rises toward the knob.
    smoothedCutoff = 0.0f;

    for (auto& channel : svfState)
        channel[0] = channel[1] = 0.0f;
}

void QvFxNode_SVF::updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags,
                                 int numSamples)
{
    // Keeps a full-scale cutoff modulation off the very top of the range.
    if (modulatedFlags[modLaneKnob2])
        juce::FloatVectorOperations::multiply (modBlock.getChannelPointer (modLaneKnob2), 0.99f, numSamples);

    // Only the raw knob is stored; its modulation lane is read per sample during processing.
    cutoffKnob = params.knob2;
    resoRamp.setTargetValue (modulatedKnob (params.knob3, modLaneKnob3, modBlock, modulatedFlags, numSamples, 0.0001f, 0.9999f));
    typeRamp.setTargetValue (modulatedKnob (params.knob1, modLaneKnob1, modBlock, modulatedFlags, numSamples, 0.0001f, 0.9999f));
}

void QvFxNode_SVF::computeSvfMix (float t)
{
    auto root = [this] (float v) { return sqrtTable (v); };

    // Equal-power morph: lp² + bp² = 1 on the lower half and bp² + hp² = 1 on the upper. t 0.25
    // gives lp = bp ≈ 0.707. t 0.75 gives bp = hp ≈ 0.707. The ends and the centre are pure modes.
    if (t <= 0.0f)
    {
        lpGain = 1.0f; bpGain = 0.0f; hpGain = 0.0f;
    }
    else if (t < 0.5f)
    {
        hpGain = 0.0f;
        lpGain = root (1.0f - 2.0f * t);
        bpGain = juce::jlimit (0.0f, 1.0f, root (2.0f * t));
    }
    else if (t == 0.5f)
    {
        lpGain = 0.0f; bpGain = 1.0f; hpGain = 0.0f;
    }
    else if (t < 1.0f)
    {
        const float u = (t - 0.5f) * 2.0f;
        lpGain = 0.0f;
        bpGain = root (1.0f - u);
        hpGain = root (u);
    }
    else
    {
        lpGain = 0.0f; bpGain = 0.0f; hpGain = 1.0f;
    }
}

void QvFxNode_SVF::computeCoefficients (float resoShape)
{
    const float fs = (float) processSpec.sampleRate;
    const float hi = juce::jmin (20000.0f, fs * 0.5f);
    // Below 40 kHz the range reaches Nyquist, where tan has no finite value.
    const float fc = juce::jmin (expInterpolate (35.0f, hi, smoothedCutoff), fs * 0.49f);

    // g = tan(π·fc/fs), the prewarped trapezoidal gain. Example: 1 kHz at 48 kHz gives about
    // 0.0655.
    svfG = std::tan (fc * juce::MathConstants<float>::twoPi * halfInvSampleRate) * twiceSampleRate * halfInvSampleRate;
    // Resonance 0 gives damping 0.97 and resonance 1 gives 0.0625, so higher resonance means a
    // sharper peak.
    svfDamping = juce::jmax (1.0f - (resoShape * 0.9075f + 0.03f), 0.005f);
    svfNorm = 1.0f / (svfDamping * 2.0f * svfG + 1.0f + svfG * svfG);
}

void QvFxNode_SVF::processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context,
                                          const FxModBlock& modBlock, const FxNodeParams* params,
                                          const bool* modulatedFlags, int numSamples)
{
    if (numSamples <= 0)
        return;

    updateParams (modBlock, *params, modulatedFlags, numSamples);

    // Resonance and type advance one ramp step per block, not per sample.
    const float resoShape = std::pow (resoRamp.getNextValue(), 0.43f);
    const float type = juce::jlimit (0.0f, 1.0f, typeRamp.getNextValue());
    // The glide halves its distance every 18 ms.
    const float glide = 0.693147f / juce::jmax ((float) processSpec.sampleRate * 0.018f, 1.0f);

    auto& block = context.getOutputBlock();
    const int channels = juce::jmin ((int) block.getNumChannels(), 2);
    const float* cutoffMod = modulatedFlags[modLaneKnob2] ? modBlock.getChannelPointer (modLaneKnob2) : nullptr;
    float* samples[2] = { block.getChannelPointer (0), channels > 1 ? block.getChannelPointer (1) : nullptr };

    // The type steps once per block: its weights slide there from the last
    // block's over the block, since a jump of a weight (sqrt is steep near 0)
    // clicks.
    const float lastGains[3] = { lpGain, bpGain, hpGain };
    computeSvfMix (type);
    const bool sliding = lpGain != lastGains[0] || bpGain != lastGains[1] || hpGain != lastGains[2];
    const float newGains[3] = { lpGain, bpGain, hpGain };
    const float slideStep = 1.0f / (float) numSamples;

    for (int j = 0; j < numSamples; ++j)
    {
        const float x = juce::jlimit (0.0f, 1.0f, cutoffKnob + (cutoffMod != nullptr ? cutoffMod[j] : 0.0f));
        smoothedCutoff += (x - smoothedCutoff) * glide;

        // Coefficients hold for 32 samples, taken from the glide value at each segment's first
        // sample.
        if ((j & 31) == 0)
        {
            computeCoefficients (resoShape);
            // A high cutoff rings down within a long block: flush per segment so
            // no denormal reaches the output even without flush-to-zero.
            flushStates (channels);
        }

        if (sliding)
        {
            // (j + 1)/N reaches 1 at the last sample. With N 64, sample 0 gets 1/64 of the change.
            const float along = (float) (j + 1) * slideStep;
            lpGain = lastGains[0] + (newGains[0] - lastGains[0]) * along;
            bpGain = lastGains[1] + (newGains[1] - lastGains[1]) * along;
            hpGain = lastGains[2] + (newGains[2] - lastGains[2]) * along;
        }

        const float g = svfG, twoR = 2.0f * svfDamping;

        for (int c = 0; c < channels; ++c)
        {
            float& s1 = svfState[c][0];
            float& s2 = svfState[c][1];
            const float in = samples[c][j];
            // Solves hp first from the input and both states. bp and lp then follow by trapezoidal
            // integration, and each state moves to its integrator's next value.
            const float hp = (in - twoR * s1 - g * s1 - s2) * svfNorm;
            const float bp = g * hp + s1;
            s1 = bp + g * hp;
            const float lp = g * bp + s2;
            s2 = g * bp + lp;
            samples[c][j] = lp * lpGain + bp * bpGain + hp * hpGain;
        }
    }

    // Land exactly on the block's weights, whatever the rounding on the way.
    lpGain = newGains[0];
    bpGain = newGains[1];
    hpGain = newGains[2];
    flushStates (channels);

    restartIfNonFinite (context.getOutputBlock(), numSamples);
}

void QvFxNode_SVF::flushStates (int channels)
{
    for (int c = 0; c < channels; ++c)
        for (auto& s : svfState[c])
            if (s >= -1.0e-8f && s <= 1.0e-8f)
                s = 0.0f;
}

void QvFxNode_SVF::applyParamsNow (FxNodeParams params)
{
    // Snaps both ramps and the weights, so a following block whose type matches does not slide.
    // The cutoff still glides from where it is.
    typeRamp.setCurrentAndTargetValue (params.knob1);
    resoRamp.setCurrentAndTargetValue (params.knob3);
    computeSvfMix (juce::jlimit (0.0f, 1.0f, params.knob1));
}
