#pragma once

#include <JuceHeader.h>

#include "fx/ModSourceChannel.h"

// Ten channels of unipolar modulation signals, refilled at the start of every
// block and read by every FX unit through a view handed out in prepare.
class ModSignalBuffer
{
public:
    ModSignalBuffer() = default;

    // Message thread or before processing: sizes every channel and clears it.
    void allocate (int maximumBlockSize);

    int getCapacity() const noexcept { return buffer.getNumSamples(); }

    // All ten channels over the whole capacity.
    juce::dsp::AudioBlock<float> getView() noexcept;

    // Channels [firstChannel, firstChannel + numChannels) over the whole capacity.
    juce::dsp::AudioBlock<float> getChannels (int firstChannel, int numChannels) noexcept;

    // Largest of the first numSamples values of a channel (0 when empty).
    float getBlockMaximum (int channel, int numSamples) const noexcept;

private:
    juce::AudioBuffer<float> buffer { modSourceChannelCount, 0 };
};
