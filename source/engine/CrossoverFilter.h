#pragma once

#include <JuceHeader.h>

#include <array>
#include <cmath>

// One two-way split: a second-order low-pass and, as the high output, a
// first-order allpass minus that low-pass, so low + high is an allpass of the
// input. The cutoff glides one ramp step per block.
class CrossoverFilter
{
public:
    CrossoverFilter();

    void prepare (const juce::dsp::ProcessSpec& newSpec);
    void reset() noexcept;

    // Block form: splits every channel of input (at most two) into lowOut and highOut.
    void process (const juce::dsp::AudioBlock<const float>& input,
                  const juce::dsp::AudioBlock<float>& lowOut,
                  const juce::dsp::AudioBlock<float>& highOut,
                  float cutoffHz, int numSamples) noexcept;

    // Sample form for callers that chain splits sample by sample:
    // beginBlock once per block, then processSample, then endBlock.
    void beginBlock (float cutoffHz) noexcept;

    // Moves straight to the cutoff, with no glide.
    void snapCutoff (float cutoffHz) noexcept;

    inline void processSample (int channel, float x, float& low, float& high) noexcept
    {
        auto& s = state[(size_t) channel];

        const float h = x - a * s[0];
        const float allpass = a * h + s[0];
        s[0] = h;

        const float e = (x - s[1]) * G;
        const float y1 = s[1] + e;
        s[1] = y1 + e;

        const float f = (y1 - s[2]) * G;
        const float y2 = s[2] + f;
        s[2] = y2 + f;

        low = y2;
        high = allpass - y2;

        // Per sample: a pole near zero (cutoff near a quarter of the rate)
        // would take a state through the denormal range within one block.
        for (auto& v : s)
            v = std::abs (v) < 1.0e-15f ? 0.0f : v;
    }

    void endBlock() noexcept;

    // The cutoff the coefficients were last computed for, after clamping below Nyquist.
    float getAppliedCutoffHz() const noexcept { return appliedCutoffHz; }
    bool isGliding() const noexcept { return cutoffRamp.isSmoothing(); }

    // Splits stay this far below Nyquist: the prewarp tan() grows without
    // bound at half the sample rate and the allpass pole would reach the unit circle.
    static constexpr double maxCutoffRatio = 0.45;
    static constexpr float minCutoffHz = 1.0f;
    static constexpr double rampSeconds = 0.0008;

private:
    void updateCoefficients() noexcept;
    void computeCoefficients (float cutoffHz) noexcept;

    juce::dsp::ProcessSpec spec { 44100.0, 0, 2 };
    double sampleRate = 44100.0;
    float appliedCutoffHz = 1000.0f;
    float a = 0.0f;
    float G = 0.5f;
    std::array<std::array<float, 3>, 2> state {};
    juce::LinearSmoothedValue<float> cutoffRamp;
};
