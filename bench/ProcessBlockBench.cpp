#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "core/PluginProcessor.h"
#include "ProcessorSetups.h"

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

// The whole processor on 48 kHz stereo noise with one of the quoted set-ups
// (args: load, block size); "rtf" is audio seconds per CPU second.
static void BM_ProcessorLoad (benchmark::State& state)
{
    const auto load = (benchsetup::Load) state.range (0);
    const auto blockSize = (int) state.range (1);
    benchsetup::LoadedProcessor rig (load, blockSize);
    state.SetLabel (benchsetup::loadName (load));

    for (auto _ : state)
    {
        rig.run();
        benchmark::DoNotOptimize (rig.buffer.getReadPointer (0));
    }

    benchsetup::reportRealTimeFactor (state, blockSize);
}
BENCHMARK (BM_ProcessorLoad)->ArgsProduct ({ { 0, 1, 2 }, { 64, 512 } })->ArgNames ({ "load", "block" });

// The first block after a prepare, with the controls a host moved in between
// (each unit's first knob, the EQ's low gain): it lands them all, restarting
// every node whose knobs moved. A one-off beside BM_ProcessorLoad's blocks.
static void BM_FirstBlockAfterPrepare (benchmark::State& state)
{
    const auto load = (benchsetup::Load) state.range (0);
    const auto blockSize = (int) state.range (1);
    benchsetup::LoadedProcessor rig (load, blockSize);
    state.SetLabel (benchsetup::loadName (load));
    float knob = 0.3f;

    for (auto _ : state)
    {
        state.PauseTiming();
        rig.processor.prepareToPlay (48000.0, blockSize);
        knob = 1.0f - knob;

        for (auto* band : { "low", "mid", "high" })
            for (int unit = 1; unit <= 5; ++unit)
                benchsetup::setPlain (rig.processor, juce::String (band) + "_unit" + juce::String (unit) + "_knob1", knob);

        benchsetup::setPlain (rig.processor, "master_fx_knob1", knob);
        benchsetup::setPlain (rig.processor, "eq_low_gain", knob);
        state.ResumeTiming();

        rig.run();
        benchmark::DoNotOptimize (rig.buffer.getReadPointer (0));
    }
}
BENCHMARK (BM_FirstBlockAfterPrepare)->ArgsProduct ({ { 0, 1, 2 }, { 512 } })->ArgNames ({ "load", "block" });

BENCHMARK_MAIN();
