#include <BuiltPaths.h>

#include <cstdlib>

namespace qvkbench
{
    // The plug-in named by the environment variable, else the one this build made.
    inline const char* pluginPath (const char* variable, const char* built)
    {
        const char* named = std::getenv (variable);
        return named != nullptr && *named != 0 ? named : built;
    }
}

// QVK_BENCH_VST2 and QVK_BENCH_VST3 name another build's library and bundle to
// measure with the same binary.
#define QVK_RAW_HOST_VST2_LIBRARY qvkbench::pluginPath ("QVK_BENCH_VST2", builtpaths::vst2Library)
#define QVK_RAW_HOST_VST3_BUNDLE qvkbench::pluginPath ("QVK_BENCH_VST3", builtpaths::vst3Bundle)

#include <benchmark/benchmark.h>

#include "rawhost/RawVst2Host.h"
#include "rawhost/RawVst3Host.h"

// A host block within the announced size, at the defaults, through each
// format's wrapper: what every block of a conforming host costs, the wrapper's
// checks and locks included.
namespace
{
    constexpr int rate = 48000;

    void vst2Block (benchmark::State& state)
    {
        const auto frames = (int) state.range (0);
        rawvst2::Instance plugin;

        if (! plugin.isOpen())
        {
            state.SkipWithError (plugin.error().c_str());
            return;
        }

        plugin.start ((float) rate, frames);
        rawvst2::Channels in (plugin.numInputs(), frames), out (plugin.numOutputs(), frames);
        in.fill ([] (int ch, int i) { return rawvst2::testSignal (ch, i); });

        for (auto _ : state)
        {
            plugin.process (in.pointers(), out.pointers(), frames);
            benchmark::DoNotOptimize (out[0][0]);
        }
    }

    void vst3Block (benchmark::State& state)
    {
        const auto frames = (Steinberg::int32) state.range (0);
        rawvst3::Plugin plugin;

        if (! plugin.isValid() || plugin.setup (rate, frames) != Steinberg::kResultOk)
        {
            state.SkipWithError ("no VST3 component");
            return;
        }

        rawvst3::Buffers buffers (plugin, frames);

        for (Steinberg::int32 bus = 0; bus < buffers.numInputBuses(); ++bus)
            for (Steinberg::int32 c = 0; c < buffers.numChannels (true, bus); ++c)
                for (Steinberg::int32 i = 0; i < frames; ++i)
                    buffers.input (bus, c)[i] = rawvst2::testSignal (c, i);

        for (auto _ : state)
        {
            auto data = buffers.data (frames);
            plugin.process (data);
            benchmark::DoNotOptimize (buffers.output (0, 0)[0]);
        }
    }
}

BENCHMARK (vst2Block)->Name ("HostBlock/VST2")->Arg (64)->Arg (512);
BENCHMARK (vst3Block)->Name ("HostBlock/VST3")->Arg (64)->Arg (512);

BENCHMARK_MAIN();
