#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "core/PluginProcessor.h"

// One processBlock of 512 stereo samples at 48 kHz through the whole processor.
static void BM_ProcessBlock512Stereo48k (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    QvkorvelAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (3, 512);
    juce::MidiBuffer midi;
    juce::Random random (1);

    for (auto _ : state)
    {
        state.PauseTiming();
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, random.nextFloat() - 0.5f);
        state.ResumeTiming();

        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
}
BENCHMARK (BM_ProcessBlock512Stereo48k);

BENCHMARK_MAIN();
