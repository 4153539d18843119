#pragma once

#include <JuceHeader.h>
#include "engine/BlockHandOff.h"

#include <array>

// Where complete copies of the band signals go (the band meters' level feeds).
struct BandMeterSink
{
    virtual ~BandMeterSink() = default;

    // Message thread. Meters 0-5: low left, low right, mid left, mid right, high left, high right.
    virtual void pushBandMeterSamples (int meter, const float* samples, int numSamples) = 0;
};

// Carries the three band signals to the six band meters. The audio thread adds
// each block to the copy whenever the message thread is not reading it; a
// message-thread poll pushes complete copies into the meters.
class BandMeterFeed
{
public:
    // Any thread but the audio thread, never while a block runs.
    void prepare (int numChannels, int maximumBlockSize);

    // Audio thread. Bands are given as low, mid, high.
    void capture (const std::array<const juce::AudioBuffer<float>*, 3>& bands, int numChannels, int numSamples) noexcept;

    // Message thread: hands a complete copy, if there is one, to the sink.
    void pushToMeters (BandMeterSink& meters);

    bool isReaderBusy() const noexcept { return handOff.isBusy(); }

private:
    juce::AudioBuffer<float> buffer;   // six channels for stereo blocks, three for mono
    int sampleCount = 0;
    int gathered = 0;                  // samples folded into the copy since the last poll
    int capturedChannels = 0;
    BlockHandOff handOff;
};
