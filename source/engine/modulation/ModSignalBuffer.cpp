#include "engine/modulation/ModSignalBuffer.h"

void ModSignalBuffer::allocate (int maximumBlockSize)
{
    buffer.setSize (modSourceChannelCount, juce::jmax (maximumBlockSize, 0));
    buffer.clear();
}

juce::dsp::AudioBlock<float> ModSignalBuffer::getView() noexcept
{
    return juce::dsp::AudioBlock<float> (buffer);
}

juce::dsp::AudioBlock<float> ModSignalBuffer::getChannels (int firstChannel, int numChannels) noexcept
{
    const int first = juce::jlimit (0, (int) modSourceChannelCount, firstChannel);
    const int count = juce::jlimit (0, (int) modSourceChannelCount - first, numChannels);
    return getView().getSubsetChannelBlock ((size_t) first, (size_t) count);
}

float ModSignalBuffer::getBlockMaximum (int channel, int numSamples) const noexcept
{
    const int n = juce::jmin (numSamples, buffer.getNumSamples());

    if (! juce::isPositiveAndBelow (channel, (int) modSourceChannelCount) || n <= 0)
        return 0.0f;

    return juce::FloatVectorOperations::findMaximum (buffer.getReadPointer (channel), n);
}
