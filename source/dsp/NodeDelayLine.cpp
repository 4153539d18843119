#include "dsp/NodeDelayLine.h"

#include "dsp/ProcessingRange.h"
#include "dsp/SampleCount.h"

#include <limits>

void NodeDelayLine::prepare (double rate, float seconds)
{
    // Above the processing range the line reads and is sized as at its top, so
    // its memory stays bounded whatever rate it is handed (NaN reads as the floor).
    sampleRate = rate > 1000.0 ? (float) juce::jmin (rate, processingrange::maxSampleRate) : 1000.0f;

    // Counted in double and held below half the int range, so that both
    // channels' slots (2 x (length + 1)) still count as an int.
    length = boundedSampleCount ((double) (sampleRate * seconds), 1, std::numeric_limits<int>::max() / 2 - 1);

    // One slot more than the circular length: the very first write lands in
    // the last slot, then writes cycle through 0 .. length - 1. A restart at
    // the same length keeps the slots; clear() zeroes them below. At the top
    // of the range a fresh allocation costs more in page faults than the rest
    // of a prepare.
    if (length != allocatedLength)
    {
        storage.allocate ((size_t) length * 2 + 2, false);
        allocatedLength = length;
    }

    line[0] = storage.get();
    line[1] = storage.get() + length + 1;
    writePos[0] = writePos[1] = length;

    // A split cached at the old rate would land the same time at the wrong
    // sample, or outside a shorter line.
    for (int c = 0; c < 2; ++c)
    {
        intDelay[c] = 0;
        lastDelay[c] = -1.0f;
    }
    clear();
}

void NodeDelayLine::clear()
{
    juce::FloatVectorOperations::clear (storage.get(), 2 * (length + 1));
    frac[0] = frac[1] = 0.0f;
}
