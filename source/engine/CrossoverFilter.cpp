#include "engine/CrossoverFilter.h"

#include "dsp/ScopedFlushToZero.h"

#include <cmath>

CrossoverFilter::CrossoverFilter()
{
    cutoffRamp.reset ((int) std::floor (44100.0 * rampSeconds));
    cutoffRamp.setCurrentAndTargetValue (1000.0f);
    computeCoefficients (1000.0f);
}

void CrossoverFilter::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    sampleRate = juce::jmax (spec.sampleRate, 1000.0);

    // Snapping keeps the split at its frequency in hertz across a rate change.
    cutoffRamp.reset ((int) std::floor (spec.sampleRate * rampSeconds));
    computeCoefficients (cutoffRamp.getTargetValue());
    reset();
}

void CrossoverFilter::reset() noexcept
{
    for (auto& s : state)
        s.fill (0.0f);
}

void CrossoverFilter::beginBlock (float cutoffHz) noexcept
{
    if (std::isfinite (cutoffHz))
        cutoffRamp.setTargetValue (cutoffHz);

    if (cutoffRamp.isSmoothing())
        updateCoefficients();
}

void CrossoverFilter::snapCutoff (float cutoffHz) noexcept
{
    if (! std::isfinite (cutoffHz))
        return;

    cutoffRamp.setCurrentAndTargetValue (cutoffHz);
    computeCoefficients (cutoffHz);
}

void CrossoverFilter::endBlock() noexcept
{
    // Keep denormals out of the feedback paths.
    for (auto& s : state)
        for (auto& v : s)
            if (std::abs (v) <= 1.0e-8f)
                v = 0.0f;
}

void CrossoverFilter::process (const juce::dsp::AudioBlock<const float>& input,
                               const juce::dsp::AudioBlock<float>& lowOut,
                               const juce::dsp::AudioBlock<float>& highOut,
                               float cutoffHz, int numSamples) noexcept
{
    // Denormal states are flushed by the mode, not per sample.
    ScopedFlushToZero noDenormals;
    beginBlock (cutoffHz);

    const auto numChannels = juce::jmin (input.getNumChannels(), lowOut.getNumChannels(),
                                         highOut.getNumChannels(), state.size());
    const auto n = (size_t) juce::jmax (0, numSamples);
    jassert (n <= input.getNumSamples() && n <= lowOut.getNumSamples() && n <= highOut.getNumSamples());
    const auto k = getCoefficients();

    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        const auto* in = input.getChannelPointer (ch);
        auto* low = lowOut.getChannelPointer (ch);
        auto* high = highOut.getChannelPointer (ch);
        auto [s0, s1, s2] = state[ch];

        for (size_t i = 0; i < n; ++i)
        {
            float l, h;
            split (k, s0, s1, s2, in[i], l, h);
            low[i] = l;
            high[i] = h;
        }

        state[ch] = { s0, s1, s2 };
    }

    endBlock();
}

void CrossoverFilter::updateCoefficients() noexcept
{
    computeCoefficients (cutoffRamp.getNextValue());
}

void CrossoverFilter::computeCoefficients (float cutoffHz) noexcept
{
    appliedCutoffHz = (float) juce::jlimit ((double) minCutoffHz, maxCutoffRatio * sampleRate, (double) cutoffHz);

    // Exact prewarp: the rational sine/cosine approximations move a split near
    // a quarter of the sample rate by several percent.
    const double t = std::tan (juce::MathConstants<double>::pi * (double) appliedCutoffHz / sampleRate);
    a = (float) ((t - 1.0) / (t + 1.0));
    G = (float) (t / (1.0 + t));
}
