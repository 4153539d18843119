#pragma once

#include <JuceHeader.h>

#include <vector>

// Delay sections of the plate reverb. Lengths are fixed in samples, so the
// plate's time scale follows the sample rate. Everything is sized in
// prepare-time calls; the per-sample calls never allocate.
namespace plate
{
// Values this small are dropped on their way into a recirculating buffer, so
// a decaying tail reaches exact zero instead of denormals.
inline float flushTiny (float x) noexcept { return std::abs (x) < 1.0e-15f ? 0.0f : x; }

// Schroeder allpass section of a fixed length.
struct PlateAllpass
{
    void resize (int samples, float coefficient)
    {
        length = juce::jmax (samples, 1);
        g = coefficient;
        buffer.assign ((size_t) length + 1, 0.0f);
        writePos = 0;
    }

    void clear() { std::fill (buffer.begin(), buffer.end(), 0.0f); }

    float process (float x) noexcept
    {
        const float d = buffer[(size_t) writePos];
        const float w = flushTiny (x - g * d);
        buffer[(size_t) writePos] = w;
        if (++writePos >= length)
            writePos = 0;
        return g * w + d;
    }

    std::vector<float> buffer;
    int length = 1;
    int writePos = 0;
    float g = 0.0f;
};

// Line with a main output at its full length and up to three taps.
struct TappedDelayLine
{
    void resize (int samples)
    {
        length = samples;
        buffer.assign ((size_t) length + 1, 0.0f);
        writePos = 0;
    }

    void clear() { std::fill (buffer.begin(), buffer.end(), 0.0f); }

    // The sample stored t samples ago, 1 <= t <= length.
    float read (int t) const noexcept
    {
        int p = writePos - t;
        if (p < 0)
            p += length;
        return buffer[(size_t) p];
    }

    float main() const noexcept { return read (length); }

    void write (float x) noexcept
    {
        buffer[(size_t) writePos] = flushTiny (x);
        if (++writePos >= length)
            writePos = 0;
    }

    std::vector<float> buffer;
    int length = 1;
    int writePos = 0;
};

// Allpass whose delay swings 16 samples below its nominal length on a slow
// raised-cosine LFO, re-read every 64 samples.
class ModulatedAllpass
{
public:
    ModulatedAllpass()
    {
        shape.initialise ([] (float x)
                          {
                              const float w = juce::MathConstants<float>::twoPi * x;
                              return 0.46f - 0.5f * std::cos (w) + 0.04f * std::cos (2.0f * w);
                          },
                          0.0f, 1.0f, 128);
    }

    void prepare (int nominalSamples, float coefficient, float sampleRate)
    {
        nominal = nominalSamples;
        g = coefficient;
        length = nominalSamples;
        buffer.assign ((size_t) length + 1, 0.0f);
        writePos = 0;
        phaseIncrement = 0.1f / juce::jmax (sampleRate, 1000.0f);
        phase = 0.0f;
    }

    // The sweep starts over, its delay taken at the next sample.
    void clear()
    {
        std::fill (buffer.begin(), buffer.end(), 0.0f);
        phase = 0.0f;
        updateCounter = 0;
    }

    float process (float a) noexcept
    {
        phase += phaseIncrement;
        phase -= std::floor (phase);

        if (--updateCounter < 1)
        {
            const float delay = (float) nominal - 16.0f + 16.0f * shape.processSample (phase);
            wholeDelay = juce::jlimit (1, length, (int) std::floor (delay));
            fraction = delay - std::floor (delay);
            updateCounter = 64;
        }

        const float x0 = read (wholeDelay);
        const float x1 = read (wholeDelay + 1);
        const float m = x0 + (x1 - x0) * fraction;
        const float w = flushTiny (a + g * m);
        buffer[(size_t) writePos] = w;
        if (++writePos >= length)
            writePos = 0;
        return m - g * w;
    }

private:
    float read (int t) const noexcept
    {
        int p = writePos - t;
        while (p < 0)
            p += length;
        return buffer[(size_t) p];
    }

    juce::dsp::LookupTableTransform<float> shape;
    std::vector<float> buffer;
    int nominal = 1, length = 1, writePos = 0;
    float g = 0.0f;
    int updateCounter = 0;
    int wholeDelay = 1;
    float fraction = 0.0f;
    float phase = 0.0f;
    float phaseIncrement = 0.0f;
};
} // namespace plate
