#pragma once

#include <JuceHeader.h>

// Linked detector of the dynamics nodes: the larger signed sample of the first
// two channels (the only channel of a mono block), then its magnitude. Works in
// the node's two-channel follower block; returns the level in its channel 0.
inline const float* linkedLevel (const juce::dsp::AudioBlock<float>& block, juce::dsp::AudioBlock<float>& work,
                                 int numSamples)
{
    auto* linked = work.getChannelPointer (1);
    auto* level = work.getChannelPointer (0);

    if (block.getNumChannels() >= 2)
        juce::FloatVectorOperations::max (linked, block.getChannelPointer (0), block.getChannelPointer (1), numSamples);
    else
        juce::FloatVectorOperations::copy (linked, block.getChannelPointer (0), numSamples);

    juce::FloatVectorOperations::abs (level, linked, numSamples);
    return level;
}
