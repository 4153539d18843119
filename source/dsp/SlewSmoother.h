#pragma once

#include <JuceHeader.h>

// One-pole smoother with separate rise and fall coefficients, one state per
// channel. The owner sets the coefficients, typically 1 / max(time x fs, 10).
struct SlewSmoother
{
    float sampleRate = 1000.0f;
    float state[2] = { 0.0f, 0.0f };
    float coefRise = 0.001f;
    float coefFall = 0.001f;
};

// Smooths numSamples of at most two channels of the block in place.
void processSlewSmoother (SlewSmoother& smoother, const juce::dsp::AudioBlock<float>& block, int numSamples);

// processSlewSmoother for a block whose channels each hold one value
// throughout. Once a step no longer moves a state (it sits on its value, or
// as close as float steps of that size get), every sample would be the state:
// the block is filled with it instead of run sample by sample. The same
// output, bit for bit.
void processSlewSmootherOnConstant (SlewSmoother& smoother, const juce::dsp::AudioBlock<float>& block, int numSamples);

// One of the two above: the constant form when the caller knows each channel
// holds one value throughout the block.
void processSlewSmoother (SlewSmoother& smoother, const juce::dsp::AudioBlock<float>& block, int numSamples,
                          bool constantInput);
