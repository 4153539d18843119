#include "dsp/NodeDelayLine.h"

void NodeDelayLine::prepare (double rate, float seconds)
{
    sampleRate = juce::jmax ((float) rate, 1000.0f);
    length = juce::jmax (1, (int) (sampleRate * seconds));

    // One slot more than the circular length: the very first write lands in
    // the last slot, then writes cycle through 0 .. length - 1.
    storage.allocate ((size_t) (2 * (length + 1)), true);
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
