#include "dsp/ToneFilter.h"
#include "dsp/ExpSkew.h"

#include <cmath>

namespace
{
constexpr float maxCutoffRatio = 0.49f;

void updateCoefficient (ToneFilter& filter)
{
    // Bilinear prewarp: equals tan (pi * cutoff / sampleRate). A cutoff at or
    // past Nyquist (16 kHz at 22.05 or 32 kHz) would put the pole on or outside
    // the unit circle, so it stays just below.
    const float cutoff = juce::jmin (filter.cutoff, maxCutoffRatio * filter.sampleRate);
    const float t = std::tan (juce::MathConstants<float>::twoPi * cutoff * filter.invSampleRate * 0.5f)
                    * (2.0f * filter.sampleRate) * filter.invSampleRate * 0.5f;
    filter.g = t / (1.0f + t);
}

void flushStates (ToneFilter& filter)
{
    for (auto& s : filter.state)
        if (s >= -1.0e-8f && s <= 1.0e-8f)
            s = 0.0f;
}

// Runs step (sample, state) in place over up to two channels of the block,
// each with its own state; two channels go through one loop, so that their
// independent recursions overlap. The caller runs the block with
// flush-to-zero, which keeps a decaying state out of the denormal range.
template <typename State, typename Step>
void runChannels (const juce::dsp::ProcessContextReplacing<float>& context, int numSamples, State (&states)[2], Step step)
{
    auto& block = context.getOutputBlock();
    const auto channels = juce::jmin ((int) block.getNumChannels(), 2);
    const auto n = juce::jmin (numSamples, (int) block.getNumSamples());

    if (channels == 2)
    {
        auto* x0 = block.getChannelPointer (0);
        auto* x1 = block.getChannelPointer (1);
        State s0 = states[0], s1 = states[1];
        for (int i = 0; i < n; ++i)
        {
            x0[i] = step (x0[i], s0);
            x1[i] = step (x1[i], s1);
        }
        states[0] = s0;
        states[1] = s1;
    }
    else if (channels == 1)
    {
        auto* x = block.getChannelPointer (0);
        State s = states[0];
        for (int i = 0; i < n; ++i)
            x[i] = step (x[i], s);
        states[0] = s;
    }
}

template <bool highPass>
void runFilter (ToneFilter& filter, const juce::dsp::ProcessContextReplacing<float>& context, int numSamples)
{
    const float g = filter.g;

    // One step: v = (x - s) g, low = s + v, s' = low + v.
    runChannels (context, numSamples, filter.state, [g] (float in, float& s)
    {
        const float v = (in - s) * g;
        const float lp = s + v;
        s = lp + v;
        return highPass ? in - lp : lp;
    });

    flushStates (filter);
}

// The high-pass, then the low-pass on its output, in one pass: four
// independent recursions per sample pair instead of two passes of two.
void runTonePair (ToneFilter& hp, ToneFilter& lp, const juce::dsp::ProcessContextReplacing<float>& context, int numSamples)
{
    struct PairState
    {
        float hp, lp;
    };

    const float hpG = hp.g, lpG = lp.g;
    PairState states[2] = { { hp.state[0], lp.state[0] }, { hp.state[1], lp.state[1] } };

    runChannels (context, numSamples, states, [hpG, lpG] (float in, PairState& s)
    {
        return tonePairSample (in, s.hp, s.lp, hpG, lpG);
    });

    for (int c = 0; c < 2; ++c)
    {
        hp.state[c] = states[c].hp;
        lp.state[c] = states[c].lp;
    }

    flushStates (hp);
    flushStates (lp);
}
} // namespace

void prepareOnePole (ToneFilter& filter, const juce::dsp::ProcessSpec& spec)
{
    filter.sampleRate = juce::jmax ((float) spec.sampleRate, 1000.0f);
    filter.invSampleRate = 1.0f / filter.sampleRate;
    updateCoefficient (filter);
}

void setToneCutoff (ToneFilter& filter, float cutoffHz)
{
    filter.cutoff = cutoffHz;
    updateCoefficient (filter);
}

float toneCutoffFromKnob (float value, float low, float high)
{
    return expInterpolate (low, high, value);
}

void processHighPass (ToneFilter& filter, const juce::dsp::ProcessContextReplacing<float>& context, int numSamples)
{
    runFilter<true> (filter, context, numSamples);
}

void processLowPass (ToneFilter& filter, const juce::dsp::ProcessContextReplacing<float>& context, int numSamples)
{
    runFilter<false> (filter, context, numSamples);
}

void processHighThenLowPass (ToneFilter& hp, ToneFilter& lp, const juce::dsp::ProcessContextReplacing<float>& context,
                             int numSamples)
{
    runTonePair (hp, lp, context, numSamples);
}
