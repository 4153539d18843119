/*
 * Decimates a signal into a queue of points for a waveform display: the audio thread pushes
 * blocks, and the reader switches the feed on and drains the points. Each point is one sample out
 * of every decimation, clamped to 0..1, and the offset to the next point carries across blocks.
 */
#include "engine/WaveformFeed.h"

void WaveformFeed::push (const float* samples, int count) noexcept
{
    if (! isActive())
        return;

    // A missing or empty block marks the signal as stopped and restarts the spacing at the first
    // sample of the next block.
    if (samples == nullptr || count <= 0)
    {
        samplesToNextPoint = 0;
        signalStopped.store (true, std::memory_order_release);
        return;
    }

    // Example with a decimation of 128: position 0 and count 300 give 3 points (samples 0, 128 and
    // 256), position becomes 384, and the next block starts 84 samples in.
    int position = samplesToNextPoint;

    if (position < count)
    {
        const int numPoints = 1 + (count - 1 - position) / decimation;
        const auto scope = fifo.write (juce::jmin (numPoints, fifo.getFreeSpace()));
        int written = 0;

        for (int i = 0; i < scope.blockSize1; ++i, ++written)
            points[(size_t) (scope.startIndex1 + i)] = juce::jlimit (0.0f, 1.0f, samples[position + written * decimation]);

        for (int i = 0; i < scope.blockSize2; ++i, ++written)
            points[(size_t) (scope.startIndex2 + i)] = juce::jlimit (0.0f, 1.0f, samples[position + written * decimation]);

        position += numPoints * decimation;
    }

    // Points dropped on a full queue still count, so the spacing stays 128 samples.
    samplesToNextPoint = position - count;
}

void WaveformFeed::setActive (bool shouldBeActive) noexcept
{
    if (shouldBeActive && ! isActive())
    {
        // Only the reader moves the read position, so this is safe while blocks run.
        fifo.read (fifo.getNumReady());
        signalStopped.store (false, std::memory_order_release);
    }

    active.store (shouldBeActive, std::memory_order_release);
}

int WaveformFeed::readPoints (float* destination, int maxPoints) noexcept
{
    // Returns the number of points copied, at most maxPoints; destination must hold that many.
    const auto scope = fifo.read (juce::jmin (maxPoints, fifo.getNumReady()));
    int copied = 0;

    for (int i = 0; i < scope.blockSize1; ++i)
        destination[copied++] = points[(size_t) (scope.startIndex1 + i)];

    for (int i = 0; i < scope.blockSize2; ++i)
        destination[copied++] = points[(size_t) (scope.startIndex2 + i)];

    return copied;
}
