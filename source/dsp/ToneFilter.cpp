#include "dsp/ToneFilter.h"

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

template <bool highPass>
void runFilter (ToneFilter& filter, const juce::dsp::ProcessContextReplacing<float>& context, int numSamples)
{
    auto& block = context.getOutputBlock();
    const auto channels = juce::jmin ((int) block.getNumChannels(), 2);
    const auto n = juce::jmin (numSamples, (int) block.getNumSamples());
    const float g = filter.g;

    for (int c = 0; c < channels; ++c)
    {
        auto* x = block.getChannelPointer ((size_t) c);
        float s = filter.state[c];

        for (int i = 0; i < n; ++i)
        {
            const float in = x[i];
            const float v = (in - s) * g;
            const float lp = s + v;
            // Near a quarter of the sample rate the state rings down within a few
            // samples; below -300 dB it is set to 0 so no denormal leaves the block.
            s = std::abs (lp + v) < 1.0e-15f ? 0.0f : lp + v;
            x[i] = highPass ? in - lp : lp;
        }

        filter.state[c] = s;
    }

    flushStates (filter);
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
    const float lnLow = std::log (low);
    return std::exp (lnLow + (std::log (high) - lnLow) * value);
}

void processHighPass (ToneFilter& filter, const juce::dsp::ProcessContextReplacing<float>& context, int numSamples)
{
    runFilter<true> (filter, context, numSamples);
}

void processLowPass (ToneFilter& filter, const juce::dsp::ProcessContextReplacing<float>& context, int numSamples)
{
    runFilter<false> (filter, context, numSamples);
}
