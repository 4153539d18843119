#pragma once

#include <JuceHeader.h>

// Linked detector of the dynamics nodes: the larger magnitude of the first two
// channels (the only channel of a mono block), so a loud channel is seen
// whatever its polarity. Works in the node's two-channel follower block;
// returns the level in its channel 0.
inline const float* linkedLevel (const juce::dsp::AudioBlock<float>& block, juce::dsp::AudioBlock<float>& work,
                                 int numSamples)
{
    auto* linked = work.getChannelPointer (1);
    auto* level = work.getChannelPointer (0);

    juce::FloatVectorOperations::abs (level, block.getChannelPointer (0), numSamples);

    if (block.getNumChannels() >= 2)
    {
        juce::FloatVectorOperations::abs (linked, block.getChannelPointer (1), numSamples);
        juce::FloatVectorOperations::max (level, level, linked, numSamples);
    }

    return level;
}
