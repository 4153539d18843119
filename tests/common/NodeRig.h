#pragma once

#include <JuceHeader.h>

#include "fx/FxUnitProcBase.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>
#include <algorithm>

namespace noderig
{
// Fills the modulation lanes for samples [start, start + n) of the whole run
// and sets the flags of the lanes it uses.
using ModulationSource = std::function<void (juce::AudioBuffer<float>& lanes, bool* flags, int start, int n)>;

// Prepares a node at one rate and block size and drives it the way its unit
// does: block by block, in place, with the same knobs and buttons throughout.
class Driver
{
public:
    Driver (std::unique_ptr<QvFxUnitProcBase> nodeToDrive, double rate, int block, int channels = 2, float bpm = 120.0f)
        : node (std::move (nodeToDrive)), sampleRate (rate), blockSize (block), numChannels (channels),
          lanes (numModLanes, block)
    {
        node->setTempo (bpm);
        node->prepare ({ rate, (juce::uint32) block, (juce::uint32) channels });
    }

    // Processes the whole buffer; returns the node's output.
    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, const FxNodeParams& params,
                                  const ModulationSource& modulation = {})
    {
        juce::AudioBuffer<float> audio;
        audio.makeCopyOf (input);

        for (int start = 0; start < audio.getNumSamples(); start += blockSize)
        {
            const int n = juce::jmin (blockSize, audio.getNumSamples() - start);
            bool flags[numModulatedControls] = { false, false, false, false, false };
            lanes.clear();
            if (modulation)
                modulation (lanes, flags, start, n);

            juce::dsp::AudioBlock<float> block (audio.getArrayOfWritePointers(), (size_t) audio.getNumChannels(),
                                                (size_t) start, (size_t) n);
            const juce::dsp::ProcessContextReplacing<float> context (block);
            node->processWithModulation (context, FxModBlock (lanes), &params, flags, n);
        }

        return audio;
    }

    std::unique_ptr<QvFxUnitProcBase> node;
    double sampleRate;
    int blockSize;
    int numChannels;

private:
    juce::AudioBuffer<float> lanes;
};

inline juce::AudioBuffer<float> silence (int channels, int samples)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    buffer.clear();
    return buffer;
}

// A unit impulse at one sample of the given channels (all when channel < 0).
inline juce::AudioBuffer<float> impulse (int channels, int samples, int at, int channel = -1)
{
    auto buffer = silence (channels, samples);
    for (int c = 0; c < channels; ++c)
        if (channel < 0 || channel == c)
            buffer.setSample (c, at, 1.0f);
    return buffer;
}

// A Hann-windowed sine burst of the given length starting at `at`, scaled so
// that its largest sample is exactly `amplitude`.
inline juce::AudioBuffer<float> burst (int channels, int samples, int at, int length, double hz, double rate,
                                       float amplitude, int channel = -1)
{
    std::vector<double> shape ((size_t) length);
    double largest = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const double phase = (double) i / (double) (length - 1);
        const double window = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * phase);
        shape[(size_t) i] = window * std::sin (juce::MathConstants<double>::twoPi * hz * i / rate);
        largest = std::max (largest, std::abs (shape[(size_t) i]));
    }

    auto buffer = silence (channels, samples);
    for (int i = 0; i < length && at + i < samples; ++i)
        for (int c = 0; c < channels; ++c)
            if (channel < 0 || channel == c)
                buffer.setSample (c, at + i, amplitude * (float) (shape[(size_t) i] / largest));
    return buffer;
}

// Index of the first sample whose magnitude exceeds the threshold, or -1.
inline int firstAbove (const juce::AudioBuffer<float>& buffer, int channel, float threshold, int from = 0)
{
    for (int i = from; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (channel, i)) > threshold)
            return i;
    return -1;
}

// Largest magnitude of one channel over [from, to).
inline float peak (const juce::AudioBuffer<float>& buffer, int channel, int from, int to)
{
    from = juce::jlimit (0, buffer.getNumSamples(), from);
    to = juce::jlimit (from, buffer.getNumSamples(), to);
    return to > from ? buffer.getMagnitude (channel, from, to - from) : 0.0f;
}
} // namespace noderig

namespace noderig
{
// Index of the largest magnitude of one channel over [from, to).
inline int loudestAt (const juce::AudioBuffer<float>& buffer, int channel, int from, int to)
{
    int best = from;
    for (int i = from; i < juce::jmin (to, buffer.getNumSamples()); ++i)
        if (std::abs (buffer.getSample (channel, i)) > std::abs (buffer.getSample (channel, best)))
            best = i;
    return best;
}
} // namespace noderig
