#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "ProcessorSetups.h"

// Saving and restoring the host chunk of the heavy set-up (about 20 KB), with
// a listener standing in for the host that hears every parameter change.
namespace
{
struct HostStandIn : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    int changes = 0;
};

struct StateRig
{
    StateRig() { rig.processor.addListener (&host); }
    ~StateRig() { rig.processor.removeListener (&host); }

    benchsetup::LoadedProcessor rig { benchsetup::Load::heavy, 512 };
    HostStandIn host;
};
}

static void BM_StateSave (benchmark::State& state)
{
    StateRig r;
    juce::MemoryBlock chunk;

    for (auto _ : state)
    {
        chunk.reset();
        r.rig.processor.getStateInformation (chunk);
        benchmark::DoNotOptimize (chunk.getData());
    }

    state.counters["bytes"] = (double) chunk.getSize();
}
BENCHMARK (BM_StateSave)->Unit (benchmark::kMicrosecond);

// Restores alternate between two chunks that differ in every knob, so each
// restore really changes values (a host reloading a project mostly does).
static void BM_StateRestore (benchmark::State& state)
{
    StateRig r;
    auto& processor = r.rig.processor;
    juce::MemoryBlock first, second;
    processor.getStateInformation (first);

    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->getParameterID().contains ("knob"))
                ranged->setValueNotifyingHost (1.0f - ranged->getValue());

    processor.getStateInformation (second);
    bool useFirst = true;

    for (auto _ : state)
    {
        const auto& chunk = useFirst ? first : second;
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        useFirst = ! useFirst;
    }

    state.counters["bytes"] = (double) first.getSize();
}
BENCHMARK (BM_StateRestore)->Unit (benchmark::kMicrosecond);
