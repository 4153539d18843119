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

    // For callers that chain splits sample by sample: beginBlock once per
    // block, then split() on states held in locals (channelState), then
    // endBlock. The loop's owner runs it with flush-to-zero on.
    void beginBlock (float cutoffHz) noexcept;
    void endBlock() noexcept;

    // Moves straight to the cutoff, with no glide.
    void snapCutoff (float cutoffHz) noexcept;

    struct Coefficients
    {
        float a, G;
    };

    Coefficients getCoefficients() const noexcept { return { a, G }; }
    std::array<float, 3>& channelState (size_t channel) noexcept { return state[channel]; }

    // One sample of one channel: allpass state s0, two low-pass states s1, s2.
    static inline void split (Coefficients k, float& s0, float& s1, float& s2, float x, float& low, float& high) noexcept
    {
        splitStep (k.a, k.G, s0, s1, s2, x, low, high);
    }

    // The split's arithmetic for a float, or for a vector of lanes (a type
    // with element-wise + - *): every lane does the same operations in the
    // same order, so it gives the bits of the float form.
    template <typename Value>
    static inline void splitStep (Value a, Value G, Value& s0, Value& s1, Value& s2, Value x, Value& low, Value& high) noexcept
    {
        const Value h = x - a * s0;
        const Value allpass = a * h + s0;
        s0 = h;

        const Value e = (x - s1) * G;
        const Value y1 = s1 + e;
        s1 = y1 + e;

        const Value f = (y1 - s2) * G;
        const Value y2 = s2 + f;
        s2 = y2 + f;

        low = y2;
        high = allpass - y2;
    }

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
