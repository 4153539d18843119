#pragma once

#include <JuceHeader.h>

#include "common/AudioTestHelpers.h"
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

    // The builder calls buildNode below: take the unit off it before the members go.
    ~ProbeUnit() override { stopBuilding(); }

    std::atomic<ProbeNode*> lastBuilt { nullptr };
    std::atomic<float> outputScale;
    std::function<void()> beforeBuild; // runs on the builder thread

protected:
    std::unique_ptr<QvFxUnitProcBase> buildNode (int fxType) override
    {
        if (beforeBuild)
            beforeBuild();

        auto node = std::make_unique<ProbeNode> (fxType, outputScale.load(), log);
        lastBuilt = node.get();
        return node;
    }

private:
    ProbeLog* log;
};

// Every unit ID in the tests belongs to the mid band's third unit (ProbeUnit's slot).
inline juce::String unitId (const char* suffix) { return juce::String ("mid_unit3_") + suffix; }

// Drives one unit block by block with a constant input, the way the band
// engine does, with a ten-channel modulation-source buffer beside it. Runs as
// an offline render unless told otherwise, so a type switch lands on the same
// samples however fast the builder is.
struct UnitRig
{
    UnitRig (QvKORVEL_FxUnitEng& unitToDrive, double rate = 48000.0, int maxBlock = 256, bool offline = true)
        : unit (unitToDrive), sampleRate (rate), blockSize (maxBlock),
          buffer (2, maxBlock), modSignals (10, maxBlock)
    {
        modSignals.clear();
        unit.setNonRealtime (offline);
        unit.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
        juce::dsp::AudioBlock<float> view (modSignals);
        unit.setModSourceBlock (view);
    }

    // Runs one block of numSamples (default: the prepared size) at a constant level.
    juce::AudioBuffer<float>& run (float level = 1.0f, int numSamples = -1)
    {
        const int n = numSamples < 0 ? blockSize : numSamples;
        buffer.setSize (2, n, false, false, true);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), level, n);

        juce::dsp::AudioBlock<float> block (buffer);
        unit.process (juce::dsp::ProcessContextReplacing<float> (block));
        return buffer;
    }

    void runFor (double seconds, float level = 1.0f)
    {
        const auto blocks = (int) std::ceil (seconds * sampleRate / blockSize);
        for (int b = 0; b < blocks; ++b)
            run (level);
    }

    // A whole type switch: fade-out, gap and fade-in (offline, so the swap
    // waits for the build).
    void switchType (int type)
    {
        unit.setFxUnitParam (unitId ("fxtype"), (float) type);
        runFor (2.0 * QvKORVEL_FxUnitEng::typeFadeSeconds + QvKORVEL_FxUnitEng::typeGapSeconds + 0.005);
    }

    float out (int channel = 0, int index = -1) const
    {
        return buffer.getSample (channel, index < 0 ? buffer.getNumSamples() - 1 : index);
    }

    QvKORVEL_FxUnitEng& unit;
    double sampleRate;
    int blockSize;
    juce::AudioBuffer<float> buffer;
    juce::AudioBuffer<float> modSignals;
};
} // namespace fxtest
