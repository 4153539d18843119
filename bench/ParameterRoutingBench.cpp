#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "core/PluginProcessor.h"
#include "dsp/ScopedFlushToZero.h"

// All 613 parameters through the processor's listener, as a burst of host
// automation would arrive: the lookup from ID to module for each one.
static void BM_ListenerRoutesAll613 (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    QvkorvelAudioProcessor processor;
    const auto ids = processor.getParameterIds();
    float value = 0.25f;

    for (auto _ : state)
    {
        for (auto& id : ids)
            processor.parameterChanged (id, value);

        value = 0.75f - value;   // alternate so every store really changes
    }

    state.SetItemsProcessed (state.iterations() * ids.size());
}
BENCHMARK (BM_ListenerRoutesAll613);

// One engine block of 512 stereo samples at 48 kHz, without the block entry around it.
static void BM_EngineRenderBlock512Stereo48k (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    QvkorvelAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> noise (3, 512), buffer (3, 512);
    juce::Random random (1);

    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 512; ++i)
            noise.setSample (ch, i, random.nextFloat() - 0.5f);

    juce::dsp::AudioBlock<float> all (buffer);
    auto main = all.getSubsetChannelBlock (0, 2);
    auto side = all.getSubsetChannelBlock (2, 1);
    const ScopedFlushToZero noDenormals;   // as the block entry runs it

    for (auto _ : state)
    {
        buffer.makeCopyOf (noise, true);
        processor.getEngine().renderBlock (main, side);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
}
BENCHMARK (BM_EngineRenderBlock512Stereo48k);
