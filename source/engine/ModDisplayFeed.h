#pragma once

#include <JuceHeader.h>
#include "engine/BlockHandOff.h"

#include <array>
#include <atomic>

// Publishes the block maxima of the ten modulation signals every 40 ms of
// audio. The audio thread only fills atomics; a message-thread poll copies
// them into the display values the editor listens to.
class ModDisplayFeed
{
public:
    static constexpr int numSignals = 10;

    // Samples between updates: the single-precision 0.04 s (a hair short of
    // it), truncated, so 1763 at 44.1 kHz and 1919 at 48 kHz.
    static int periodForSampleRate (double sampleRate) noexcept { return (int) (sampleRate * (double) 0.04f); }

    void prepare (double sampleRate) noexcept { displayPeriod = periodForSampleRate (sampleRate); }

    // Audio thread, once per block, with the ten signal channels.
    void process (const juce::dsp::AudioBlock<float>& signals, int numSamples) noexcept;

    // Message thread: writes the latest update, if there is a new one, into the ten values.
    void publish (juce::Value* values);

private:
    std::array<std::atomic<float>, numSignals> maxima {};
    std::atomic<float> offsetDraw { 0.0f };
    BlockHandOff handOff;

    int displayCountdown = 0;
    int displayPeriod = 10000;
    juce::Random displayRandom;
};
