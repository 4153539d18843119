#include "engine/ModDisplayFeed.h"

void ModDisplayFeed::process (const juce::dsp::AudioBlock<float>& signals, int numSamples) noexcept
{
    displayCountdown -= numSamples;
    const auto r = displayRandom.nextFloat();

    if (displayCountdown >= 1)
        return;

    // While the message thread is reading the last update this one waits a block.
    if (! handOff.beginWrite())
        return;

    for (int j = 0; j < numSignals; ++j)
    {
        const auto peak = numSamples > 0 && j < (int) signals.getNumChannels()
                              ? juce::FloatVectorOperations::findMaximum (signals.getChannelPointer ((size_t) j), numSamples)
                              : 0.0f;
        maxima[(size_t) j].store (peak, std::memory_order_relaxed);
    }

    offsetDraw.store (r, std::memory_order_relaxed);
    handOff.endWrite();
    displayCountdown = displayPeriod;
}

void ModDisplayFeed::publish (juce::Value* values)
{
    if (! handOff.beginRead())
        return;

    std::array<double, numSignals> peaks {};

    for (int j = 0; j < numSignals; ++j)
        peaks[(size_t) j] = (double) maxima[(size_t) j].load (std::memory_order_relaxed);

    const auto r = (double) offsetDraw.load (std::memory_order_relaxed);
    handOff.endRead();

    for (int j = numSignals - 1; j >= 1; --j)
        values[j] = peaks[(size_t) j];

    // A tiny random offset makes value 0 differ at every update, so its
    // listeners hear from every update even while all sources hold still.
    values[0] = juce::jmax (0.0, peaks[0] - r * 0.000001);
}
