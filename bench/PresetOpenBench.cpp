#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "ProcessorSetups.h"

#include <algorithm>
#include <ctime>
#include <vector>

// Opening a preset while audio runs: the heavy set-up alternates with the same
// effects in another order (every unit switches type), applied between two
// blocks as the editor's preset load applies it on the message thread. Each
// block is timed by the audio thread's own CPU clock, so a builder thread
// sharing the core does not count; the figure is the longest block against
// the median block.
namespace
{
double threadCpuMicroseconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1.0e6 + (double) t.tv_nsec * 1.0e-3;
}
}

static void BM_PresetOpenBlockTimes (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    benchsetup::LoadedProcessor rig (benchsetup::Load::heavy, blockSize);
    auto& processor = rig.processor;

    const auto heavy = processor.createStateXml();
    benchsetup::setUnitTypes (processor, { benchsetup::chorus, benchsetup::simpleDelay, benchsetup::drive },
                              benchsetup::plateReverb);
    const auto rotated = processor.createStateXml();
    rig.settle (48000);

    std::vector<double> times;
    const int blocksPerOpen = 48000 / blockSize;   // one second: fades, gap and the new nodes' start
    bool toHeavy = true;

    for (auto _ : state)
    {
        processor.applyPresetXml (toHeavy ? heavy.get() : rotated.get());
        toHeavy = ! toHeavy;

        for (int b = 0; b < blocksPerOpen; ++b)
        {
            rig.source.fill (rig.buffer, blockSize);
            const auto start = threadCpuMicroseconds();
            processor.processBlock (rig.buffer, rig.midi);
            times.push_back (threadCpuMicroseconds() - start);
        }
    }

    std::sort (times.begin(), times.end());
    const auto median = times[times.size() / 2];
    state.counters["median_us"] = median;
    state.counters["p99_us"] = times[times.size() * 99 / 100];
    state.counters["max_us"] = times.back();
    state.counters["max_over_median"] = times.back() / median;
}
BENCHMARK (BM_PresetOpenBlockTimes)->Arg (64)->Arg (512)->ArgName ("block")->Iterations (6)->Unit (benchmark::kMillisecond);
