#pragma once

#include <JuceHeader.h>

#include "fx/FxUnitEng.h"

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace fxtest
{
// What probe nodes report back: where they were built and freed, and what they saw.
struct ProbeLog
{
    std::mutex mutex;
    std::vector<std::pair<int, std::thread::id>> built;
    std::vector<std::pair<int, std::thread::id>> freed;

    void record (std::vector<std::pair<int, std::thread::id>>& list, int type)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        list.emplace_back (type, std::this_thread::get_id());
    }
};

// A node that outputs its input times outputScale and remembers what the unit
// handed it.
class ProbeNode : public QvFxUnitProcBase
{
public:
    ProbeNode (int fxType, float scale, ProbeLog* probeLog)
        : type (fxType), outputScale (scale), log (probeLog)
    {
        if (log != nullptr)
            log->record (log->built, type);
    }

    ~ProbeNode() override
    {
        if (log != nullptr)
            log->record (log->freed, type);
    }

    void prepare (const juce::dsp::ProcessSpec& spec) override
    {
        processSpec = spec;
        ++prepareCount;
    }

    void processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context, const FxModBlock& modBlock,
                                const FxNodeParams* params, const bool* modulatedFlags, int numSamples) override
    {
        lastParams = *params;
        largestBlock = juce::jmax (largestBlock, numSamples);
        const float knobs[4] = { params->knob1, params->knob2, params->knob3, params->knob4 };

        for (int i = 0; i < 5; ++i)
            lastFlags[i] = modulatedFlags[i];

        for (int i = 0; i < 4; ++i)
            knobUsed[i] = modulatedKnob (knobs[i], i, modBlock, modulatedFlags, numSamples, 0.0f, 1.0f);

        context.getOutputBlock().getSubBlock (0, (size_t) numSamples).multiplyBy (outputScale);
    }

    float tempo() const { return tempoBpm; }
    const juce::dsp::ProcessSpec& spec() const { return processSpec; }

    const int type;
    const float outputScale;
    ProbeLog* const log;
    int prepareCount = 0;
    int largestBlock = 0;
    FxNodeParams lastParams;
    bool lastFlags[5] {};
    float knobUsed[4] {};
};

// An FX unit whose factory builds probe nodes and remembers the last one.
class ProbeUnit : public QvKORVEL_FxUnitEng
{
public:
    explicit ProbeUnit (ModSlotTable* table = nullptr, float scale = 1.0f, ProbeLog* probeLog = nullptr)
        : QvKORVEL_FxUnitEng (1, 2, table, nullptr), outputScale (scale), log (probeLog)
    {
    }

    std::atomic<ProbeNode*> lastBuilt { nullptr };
    std::atomic<float> outputScale;

protected:
    std::unique_ptr<QvFxUnitProcBase> buildNode (int fxType) override
    {
        auto node = std::make_unique<ProbeNode> (fxType, outputScale.load(), log);
        lastBuilt = node.get();
        return node;
    }

private:
    ProbeLog* log;
};

// Every unit ID below belongs to the mid band's third unit (ProbeUnit's slot).
inline juce::String unitId (const char* suffix) { return juce::String ("mid_unit3_") + suffix; }
} // namespace fxtest
