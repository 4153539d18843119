#pragma once

#include <JuceHeader.h>
#include "engine/CrossoverFilter.h"

// Splits the master input into low, mid and high. The low band passes through
// a compensation split at the mid/high frequency (its two outputs summed), so
// it carries the same allpass phase as mid and high and the three bands sum to
// an allpass of the input.
class ThreeBandCrossover
{
public:
    ThreeBandCrossover() = default;

    void prepare (const juce::dsp::ProcessSpec& newSpec);
    void reset() noexcept;

    // The outputs need at least as many channels as the input (1 or 2); each
    // is written over numSamples, or its own length when that is shorter. The
    // input may be the same memory as one output.
    void process (const juce::dsp::AudioBlock<const float>& input,
                  const juce::dsp::AudioBlock<float>& low,
                  const juce::dsp::AudioBlock<float>& mid,
                  const juce::dsp::AudioBlock<float>& high,
                  float lowMidHz, float midHighHz, int numSamples) noexcept;

    // Split frequencies of the normalised "xover_lowmid" and "xover_midhigh"
    // values: exponential over 50-1300 Hz and 1400-14000 Hz, so they never cross.
    static float lowMidHzFromNormalised (float value) noexcept;
    static float midHighHzFromNormalised (float value) noexcept;

    const CrossoverFilter& getLowMidSplit() const noexcept { return splitLowMid; }
    const CrossoverFilter& getMidHighSplit() const noexcept { return splitMidHigh; }

private:
    struct Lengths
    {
        size_t input, low, mid, high;
    };

    template <size_t channels>
    void runSplits (const juce::dsp::AudioBlock<const float>& input,
                    const juce::dsp::AudioBlock<float>& low,
                    const juce::dsp::AudioBlock<float>& mid,
                    const juce::dsp::AudioBlock<float>& high,
                    const Lengths& lengths) noexcept;

    juce::dsp::ProcessSpec spec { 44100.0, 0, 2 };
    CrossoverFilter splitLowMid, splitMidHigh, splitCompensation;
    // The first block after prepare starts at its frequencies instead of
    // gliding there from the construction value.
    bool splitsPlaced = false;
};
