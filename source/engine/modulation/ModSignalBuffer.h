#pragma once

#include <JuceHeader.h>

// Channel order of the modulation-source buffer. A "modsrc" parameter value
// (source index) selects channel index - 1; source index 0 means none.
enum ModSourceChannel
{
    modSourceLfo1 = 0,
    modSourceLfo2,
    modSourceLfo3,
    modSourceLfo4,
    modSourceEnv1,
    modSourceEnv2,
    modSourceMacro1,
    modSourceMacro2,
    modSourceMacro3,
    modSourceMacro4,
    modSourceChannelCount
};

constexpr int modSourceLfoCount = 4;
constexpr int modSourceEnvCount = 2;
constexpr int modSourceMacroCount = 4;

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
