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
// sharing the core does not count. Two figures against the median block:
// the longest block of all, which on a shared machine is mostly some other
// load, and the longest of the per-position medians across openings, which
// keeps only what every opening costs at that block.
namespace
{
double threadCpuMicroseconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1.0e6 + (double) t.tv_nsec * 1.0e-3;
}
}

// Second argument: 1 opens a preset before each second of audio; 0 opens
// nothing, the floor that the machine itself puts under both figures; 2 opens
// nothing but sweeps 8 MB of memory instead, as any other work on the same core
// (the preset load's own, on the message thread) leaves the caches cold for the
// next block.
enum OpenMode { nothing = 0, openPreset = 1, sweepCaches = 2 };

static void BM_PresetOpenBlockTimes (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    const auto mode = (OpenMode) state.range (1);
    benchsetup::LoadedProcessor rig (benchsetup::Load::heavy, blockSize);
    auto& processor = rig.processor;

    const auto heavy = processor.createStateXml();
    benchsetup::setUnitTypes (processor, { benchsetup::chorus, benchsetup::simpleDelay, benchsetup::drive },
                              benchsetup::plateReverb);
    const auto rotated = processor.createStateXml();
    rig.settle (48000);

    const int blocksPerOpen = 48000 / blockSize;   // one second: fades, gap and the new nodes' start
    std::vector<std::vector<double>> timesAt ((size_t) blocksPerOpen);
    std::vector<double> times;
    bool toHeavy = true;
    std::vector<char> sweep ((size_t) 8 << 20);

    for (auto _ : state)
    {
        if (mode == openPreset)
            processor.applyPresetXml (toHeavy ? heavy.get() : rotated.get());

        if (mode == sweepCaches)
        {
            for (size_t k = 0; k < sweep.size(); k += 64)
                ++sweep[k];

            benchmark::DoNotOptimize (sweep.data());
        }

        toHeavy = ! toHeavy;

        for (int b = 0; b < blocksPerOpen; ++b)
        {
            rig.source.fill (rig.buffer, blockSize);
            const auto start = threadCpuMicroseconds();
            processor.processBlock (rig.buffer, rig.midi);
            times.push_back (threadCpuMicroseconds() - start);
            timesAt[(size_t) b].push_back (times.back());
        }
    }

    double worstTypical = 0.0;

    for (auto& column : timesAt)
    {
        std::nth_element (column.begin(), column.begin() + (std::ptrdiff_t) (column.size() / 2), column.end());
        worstTypical = std::max (worstTypical, column[column.size() / 2]);
    }

    std::sort (times.begin(), times.end());
    const auto median = times[times.size() / 2];
    state.counters["median_us"] = median;
    state.counters["p99_us"] = times[times.size() * 99 / 100];
    state.counters["max_us"] = times.back();
    state.counters["max_over_median"] = times.back() / median;
    state.counters["typical_worst_over_median"] = worstTypical / median;
}
BENCHMARK (BM_PresetOpenBlockTimes)
    ->ArgsProduct ({ { 64, 512 }, { openPreset, nothing, sweepCaches } })
    ->ArgNames ({ "block", "open" })
    ->Iterations (31)
    ->Unit (benchmark::kMillisecond);
