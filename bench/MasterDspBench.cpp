/*
 * Times the crossover, the EQ and the limiter each on its own, on stereo 512-sample blocks at 48
 * kHz. Each module is prepared once and fed benchNoise's input, only the process call is timed,
 * and DoNotOptimize on the output keeps the work from being dropped.
 */
#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "engine/Limiter.h"
#include "engine/ThreeBandCrossover.h"
#include "engine/ThreeBandEQ.h"

// One block of 512 stereo samples at 48 kHz through one master module each.
namespace
{
constexpr double benchRate = 48000.0;
constexpr int benchBlock = 512;

// Seed 1 makes every call return the same samples, so runs compare; nextFloat is in [0, 1), so
// each sample lies in [-0.5, 0.5).
juce::AudioBuffer<float> benchNoise (int channels)
{
    juce::AudioBuffer<float> buffer (channels, benchBlock);
    juce::Random random (1);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < benchBlock; ++i)
            buffer.setSample (ch, i, random.nextFloat() - 0.5f);

    return buffer;
}
}

static void BM_Crossover512Stereo48k (benchmark::State& state)
{
    ThreeBandCrossover crossover;
    crossover.prepare ({ benchRate, benchBlock, 2 });
    auto input = benchNoise (2);
    // Six channels hold the three stereo bands the crossover writes: channels 0–1, 2–3 and 4–5, as
    // split by getSubsetChannelBlock below.
    juce::AudioBuffer<float> bands (6, benchBlock);
    juce::dsp::AudioBlock<float> in (input), out (bands);

    for (auto _ : state)
    {
        crossover.process (in, out.getSubsetChannelBlock (0, 2), out.getSubsetChannelBlock (2, 2),
                           out.getSubsetChannelBlock (4, 2), 255.0f, 4427.0f, benchBlock);
        benchmark::DoNotOptimize (bands.getReadPointer (0));
    }
}
BENCHMARK (BM_Crossover512Stereo48k);

static void BM_Equaliser512Stereo48k (benchmark::State& state)
{
    EqParamStore store;
    for (int pos = 0; pos < EqParamStore::onPos; ++pos)
        store.setEqParam (pos, 0.7f);
    store.setEqParam (EqParamStore::onPos, 1.0f);

    Qv3BandEQ eq (&store);
    eq.prepare ({ benchRate, benchBlock, 2 });
    auto buffer = benchNoise (2);
    juce::dsp::AudioBlock<float> block (buffer);

    // The EQ works in place and the buffer is never refilled, so each iteration filters the
    // previous iteration's output.
    for (auto _ : state)
    {
        eq.process (juce::dsp::ProcessContextReplacing<float> (block));
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
}
BENCHMARK (BM_Equaliser512Stereo48k);

static void BM_Limiter512Stereo48k (benchmark::State& state)
{
    QvLimiter limiter;
    limiter.prepare ({ benchRate, benchBlock, 2 });
    limiter.setLimiterThresholdDb (-0.1f);
    const auto loud = benchNoise (2);
    auto buffer = loud;
    juce::dsp::AudioBlock<float> block (buffer);

    for (auto _ : state)
    {
        // The refill is kept out of the timing because the limiter rewrote the buffer last time.
        // Gain 4 lifts peaks to as much as 2.0, well over the −0.1 dB threshold (about 0.989).
        state.PauseTiming();
        buffer.makeCopyOf (loud, true);
        buffer.applyGain (4.0f);
        state.ResumeTiming();

        limiter.process (juce::dsp::ProcessContextReplacing<float> (block), benchBlock);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
}
BENCHMARK (BM_Limiter512Stereo48k);
