#pragma once

#include <JuceHeader.h>
#include "engine/BlockHandOff.h"

#include <array>

class QvMeter;

// Carries the three band signals of a block to the six band meters. The audio
// thread copies a block whenever the message thread is not reading the last
// one; a message-thread poll pushes complete copies into the meters.
class BandMeterFeed
{
public:
    // Message thread, never while a block runs.
    void prepare (int numChannels, int maximumBlockSize);

    // Audio thread. Bands are given as low, mid, high.
    void capture (const std::array<const juce::AudioBuffer<float>*, 3>& bands, int numChannels, int numSamples) noexcept;

    // Message thread: meters in the order low left, low right, mid left, mid right, high left, high right.
    void pushToMeters (const std::array<QvMeter*, 6>& meters);

    bool isReaderBusy() const noexcept { return handOff.isBusy(); }

private:
    juce::AudioBuffer<float> buffer;   // six channels for stereo blocks, three for mono
    int sampleCount = 0;
    int capturedChannels = 0;
    BlockHandOff handOff;
};
