#pragma once

#include <JuceHeader.h>

// Gathers the blocks that arrive between two meter polls into one meter-sized
// copy. A meter takes at most 512 samples per push and shows peaks, so samples
// past that length are folded in by their maximum: however small the host's
// blocks and however late the poll, no peak is lost.
struct MeterCapture
{
    static constexpr int meterCapacity = 512;

    // Audio thread. `gathered` counts the samples added to dest since the last
    // poll (0 to start a fresh copy); add the next block of one channel at it.
    static void add (float* dest, int destLength, int gathered, const float* source, int numSamples) noexcept
    {
        const int capacity = juce::jmin (meterCapacity, destLength);

        if (capacity <= 0)
            return;

        // Up to capacity the samples are copied; past it each one folds into
        // its place in the cycle, in runs that end where the cycle wraps.
        int i = 0;

        if (gathered < capacity)
        {
            i = juce::jmax (0, juce::jmin (numSamples, capacity - gathered));
            juce::FloatVectorOperations::copy (dest + gathered, source, i);
        }

        for (int slot = (gathered + i) % capacity; i < numSamples; slot = 0)
        {
            const int run = juce::jmin (numSamples - i, capacity - slot);
            juce::FloatVectorOperations::max (dest + slot, dest + slot, source + i, run);
            i += run;
        }
    }

    // The count after adding numSamples, kept bounded: only its place in the
    // folding cycle matters once the copy is full, and a reader that never
    // comes must not make it overflow.
    static int advance (int gathered, int numSamples, int destLength) noexcept
    {
        const int capacity = juce::jmax (1, juce::jmin (meterCapacity, destLength));
        const int total = gathered + numSamples;
        return total < capacity ? total : capacity + (total - capacity) % capacity;
    }

    // The number of samples a meter should be handed after `gathered` samples.
    static int meterSamples (int gathered, int destLength) noexcept
    {
        return juce::jmin (meterCapacity, destLength, gathered);
    }
};
