#pragma once

#include <JuceHeader.h>

#include <cmath>

// Two-channel circular delay line with linear interpolation and a delay split
// cached per channel, used by the multi-tap delay and the comb. Sized by
// prepare, which allocates; read and write never do.
class NodeDelayLine
{
public:
    // Circular length trunc(fs x seconds) samples per channel, fs held to
    // [1000 Hz, the top of the processing range]; clears and forgets the
    // cached delay splits.
    void prepare (double sampleRate, float seconds);

    // Zeroes the samples and the cached fractions; the cached whole delays and
    // times stay, so reading the last time again skips its fraction.
    void clear();

    // Sample t seconds behind the slot written next, interpolated towards the
    // next older one.
    float read (int channel, float seconds)
    {
        if (seconds != lastDelay[channel])
        {
            const float x = seconds * sampleRate;
            const float whole = std::floor (x);
            // Kept inside the line so both interpolation points exist.
            intDelay[channel] = juce::jlimit (0, juce::jmax (0, length - 1), (int) whole);
            frac[channel] = x - whole;
            lastDelay[channel] = seconds;
        }

        const float* s = line[channel];
        int p = writePos[channel] - intDelay[channel];
        p += p < 0 ? length : 0;
        int q = p - 1;
        q += q < 0 ? length : 0;
        return s[p] + frac[channel] * (s[q] - s[p]);
    }

    void write (int channel, float value)
    {
        line[channel][writePos[channel]] = value;
        const int next = writePos[channel] + 1;
        writePos[channel] = next >= length ? 0 : next;
    }

    float sampleRate = 44100.0f;
    int length = 1000;

private:
    // Both channels' slots, length + 1 each.
    juce::HeapBlock<float> storage { 2 * 1001, true };
    int allocatedLength = 1000;
    float* line[2] = { storage.get(), storage.get() + 1001 };
    int writePos[2] = { 1000, 1000 }; // slot written next
    int intDelay[2] = { 0, 0 };
    float frac[2] = { 0.0f, 0.0f };
    float lastDelay[2] = { 0.0f, 0.0f };
};
