#pragma once

#include <JuceHeader.h>

// One-pole zero-delay-feedback filter shared by two channels. Nodes use a
// low-pass and a high-pass one as their tone controls.
struct ToneFilter
{
    float sampleRate = 1000.0f;
    float invSampleRate = 0.0f;
    float state[2] = { 0.0f, 0.0f };
    float g = 0.0f;
    float cutoff = 10.0f;
};

// One sample through a high-pass, then a low-pass on its output, with the
// states and coefficients the caller keeps in locals for its loop. Inline so
// that the hot loops keep everything in registers.
inline float tonePairSample (float in, float& hpState, float& lpState, float hpG, float lpG) noexcept
{
    const float v = (in - hpState) * hpG;
    const float low = hpState + v;
    hpState = low + v;
    const float w = ((in - low) - lpState) * lpG;
    const float out = lpState + w;
    lpState = out + w;
    return out;
}

// Takes the spec's sample rate (never below 1000 Hz) and recomputes g for the
// stored cutoff.
void prepareOnePole (ToneFilter& filter, const juce::dsp::ProcessSpec& spec);

// Stores a new cutoff in Hz and recomputes g for it.
void setToneCutoff (ToneFilter& filter, float cutoffHz);

// Maps a normalised tone knob onto [low, high] exponentially (in Hz).
float toneCutoffFromKnob (float value, float low, float high);

// Filter numSamples of up to two channels in place; states within 1e-8 of
// zero are flushed after the block. Run with flush-to-zero on
// (ScopedFlushToZero in the node's block).
void processHighPass (ToneFilter& filter, const juce::dsp::ProcessContextReplacing<float>& context, int numSamples);
void processLowPass (ToneFilter& filter, const juce::dsp::ProcessContextReplacing<float>& context, int numSamples);

// processHighPass with hp, then processLowPass with lp, in one pass over the
// block; the same output.
void processHighThenLowPass (ToneFilter& hp, ToneFilter& lp, const juce::dsp::ProcessContextReplacing<float>& context,
                             int numSamples);
