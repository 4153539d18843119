#pragma once

#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "common/ProcessorLoads.h"
#include "core/PluginProcessor.h"

// A processor with one of the set-ups the speed figures are quoted for, and a
// noise source long enough that consecutive blocks never repeat within a measurement.
namespace benchsetup
{
using namespace processorloads;

// Stereo noise with the third (sidechain) channel, one second at 48 kHz.
struct NoiseSource
{
    static constexpr int length = 48000;

    NoiseSource()
    {
        juce::Random random (1);
        for (int ch = 0; ch < noise.getNumChannels(); ++ch)
            for (int i = 0; i < length; ++i)
                noise.setSample (ch, i, random.nextFloat() - 0.5f);
    }

    // Copies the next block of noise into buffer (its first blockSize samples).
    void fill (juce::AudioBuffer<float>& buffer, int blockSize)
    {
        if (position + blockSize > length)
            position = 0;

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.copyFrom (ch, 0, noise, ch, position, blockSize);

        position += blockSize;
    }

    juce::AudioBuffer<float> noise { 3, length };
    int position = 0;
};

// A processor at 48 kHz with the load applied and its FX type switches done:
// the switches are rendered offline (they wait for their nodes), then the
// instance goes back to real time.
struct LoadedProcessor
{
    LoadedProcessor (Load load, int blockSize) : block (blockSize)
    {
        processor.setRateAndBufferSizeDetails (48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);
        applyLoad (processor, load);
        settle (48000);
    }

    void settle (int samples)
    {
        processor.setNonRealtime (true);
        for (int done = 0; done < samples; done += block)
            run();
        processor.setNonRealtime (false);
    }

    void run()
    {
        source.fill (buffer, block);
        processor.processBlock (buffer, midi);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    QvkorvelAudioProcessor processor;
    int block;
    juce::AudioBuffer<float> buffer { 3, block };
    juce::MidiBuffer midi;
    NoiseSource source;
};

// Audio seconds processed per CPU second.
inline void reportRealTimeFactor (benchmark::State& state, int samplesPerIteration, double sampleRate = 48000.0)
{
    state.counters["rtf"] = benchmark::Counter ((double) samplesPerIteration / sampleRate * (double) state.iterations(),
                                                benchmark::Counter::kIsRate);
}
} // namespace benchsetup
