#pragma once

#include <JuceHeader.h>

#include "fx/FxUnitProcBase.h"

#include <cmath>
#include <functional>
#include <memory>

namespace singlenode
{
// Drives one effect node the way its FX unit does: fixed knobs, optional
// constant modulation per lane, blocks of a chosen size.
struct NodeRig
{
    NodeRig (std::unique_ptr<QvFxUnitProcBase> nodeToUse, double rate, int block = 256, int channels = 2)
        : node (std::move (nodeToUse)), sampleRate (rate), blockSize (block), numChannels (channels),
          modulation (numModLanes, block)
    {
        modulation.clear();
        node->setTempo (120.0f);
        node->prepare ({ rate, (juce::uint32) block, (juce::uint32) channels });
    }

    void modulate (int lane, float value)
    {
        flags[lane] = true;
        modulationValue[lane] = value;
    }

    // Processes the buffer in place, block by block.
    void process (juce::AudioBuffer<float>& audio)
    {
        for (int start = 0; start < audio.getNumSamples(); start += blockSize)
        {
            const int n = juce::jmin (blockSize, audio.getNumSamples() - start);

            for (int lane = 0; lane < numModLanes; ++lane)
                if (lane < numModulatedControls && flags[lane])
                    juce::FloatVectorOperations::fill (modulation.getWritePointer (lane), modulationValue[lane], blockSize);

            juce::dsp::AudioBlock<float> block (audio.getArrayOfWritePointers(), (size_t) audio.getNumChannels(),
                                                (size_t) start, (size_t) n);
            juce::dsp::ProcessContextReplacing<float> context (block);
            FxModBlock modBlock (modulation);
            node->processWithModulation (context, modBlock, &params, flags, n);

            if (afterBlock)
                afterBlock (start + n);
        }
    }

    // A sine through the node; returns the output.
    juce::AudioBuffer<float> runSine (double frequency, double seconds, float amplitude = 0.5f)
    {
        juce::AudioBuffer<float> audio (numChannels, (int) (seconds * sampleRate));

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                audio.setSample (ch, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate));

        process (audio);
        return audio;
    }

    std::unique_ptr<QvFxUnitProcBase> node;
    double sampleRate;
    int blockSize;
    int numChannels;
    FxNodeParams params;
    bool flags[numModulatedControls] = {};
    float modulationValue[numModulatedControls] = {};
    juce::AudioBuffer<float> modulation;
    std::function<void (int samplesDone)> afterBlock;
};

inline double rms (const juce::AudioBuffer<float>& audio, int channel, int start, int count)
{
    double sum = 0.0;
    for (int i = start; i < start + count; ++i)
        sum += (double) audio.getSample (channel, i) * audio.getSample (channel, i);
    return std::sqrt (sum / count);
}

// Level in dB of the last quarter of a sine run, relative to a sine of the given amplitude.
inline double tailGainDb (const juce::AudioBuffer<float>& audio, int channel, float amplitude = 0.5f)
{
    const int count = audio.getNumSamples() / 4;
    return 20.0 * std::log10 (rms (audio, channel, audio.getNumSamples() - count, count) / (amplitude / std::sqrt (2.0)));
}

// Amplitude of one frequency in a stretch of a channel (Hann-windowed DFT bin).
inline double toneAmplitude (const juce::AudioBuffer<float>& audio, int channel, double frequency, double sampleRate,
                             int start, int count)
{
    double re = 0.0, im = 0.0, windowSum = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (count - 1));
        const double phase = juce::MathConstants<double>::twoPi * frequency * (start + i) / sampleRate;
        const double x = w * audio.getSample (channel, start + i);
        re += x * std::cos (phase);
        im -= x * std::sin (phase);
        windowSum += w;
    }
    return 2.0 * std::sqrt (re * re + im * im) / windowSum;
}

// Exponential knob mapping of the nodes' cutoffs and rates.
inline double expMap (double v, double lo, double hi)
{
    return std::exp (std::log (lo) + (std::log (hi) - std::log (lo)) * v);
}
} // namespace nodetest
