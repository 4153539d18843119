/*
 * Times one 512-sample block of each modulation engine, the LFO and the envelope follower, at 48
 * kHz. Each benchmark builds the unit IDs for index 0 and writes its settings by name, as the unit
 * prefix plus a suffix. It then prepares the engine and, in the timed loop, renders into a
 * one-channel output, with DoNotOptimize keeping the result alive.
 */
#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "engine/modulation/EnvEngine.h"
#include "engine/modulation/LfoEngine.h"

// One 512-sample block of an LFO with every output stage switched on.
static void BM_LfoBlock512FullChain (benchmark::State& state)
{
    LfoParamStore store;
    // Runs before the setLfoParam writes, which name the unit built here for index 0 as lfo_unit1.
    buildLfoUnitIds (store, 0);
    for (const auto& [suffix, value] : { std::pair<const char*, float> { "_wave", 0.0f }, { "_rate", 0.6f },
                                         { "_inv", 1.0f }, { "_squ", 1.0f }, { "_sat", 1.0f }, { "_jit", 0.5f },
                                         { "_offst", 0.6f }, { "_smth", 0.3f }, { "_wid", 0.8f } })
        setLfoParam (store, juce::String ("lfo_unit1") + suffix, value);

    QvMod2_LfoEngine lfo (&store, 0);
    lfo.prepare ({ 48000.0, 512, 2 });

    juce::AudioBuffer<float> out (1, 512);
    juce::dsp::AudioBlock<float> view (out);

    for (auto _ : state)
    {
        lfo.processModulation (view, 0.0f, false, 512);
        benchmark::DoNotOptimize (out.getReadPointer (0));
    }
}
BENCHMARK (BM_LfoBlock512FullChain);

// One 512-sample block of an envelope follower on stereo noise, with delay and smoothing.
static void BM_EnvFollowerBlock512 (benchmark::State& state)
{
    EnvParamStore store;
    buildEnvUnitIds (store, 0);
    for (const auto& [suffix, value] : { std::pair<const char*, float> { "_lp", 1.0f }, { "_atk", 0.5f },
                                         { "_rel", 0.5f }, { "_amp", 1.0f }, { "_delay", 0.3f }, { "_smth", 0.5f } })
        setEnvParam (store, juce::String ("env_unit1") + suffix, value);

    QvMod2_EnvEngine follower (&store, 0);
    follower.prepare ({ 48000.0, 512, 2 });

    // Seed 1 gives the same stereo noise on every run, each sample in [-0.5, 0.5).
    juce::AudioBuffer<float> input (2, 512), out (1, 512);
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            input.setSample (ch, i, random.nextFloat() - 0.5f);

    // The sidechain block is default-constructed and so has no channels; the follower gets only
    // the stereo noise on main.
    juce::dsp::AudioBlock<float> main (input), sidechain, view (out);

    for (auto _ : state)
    {
        follower.processModulation (view, main, sidechain, 0.0f, false, 512);
        benchmark::DoNotOptimize (out.getReadPointer (0));
    }
}
BENCHMARK (BM_EnvFollowerBlock512);
