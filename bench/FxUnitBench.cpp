#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "fx/FxTypeTable.h"
#include "fx/FxUnitEng.h"
#include "fx/ModSlotTable.h"

// One 512-sample stereo block through an FX unit of the empty type with its
// mix modulated by macro 1 (the unit's own gain stages and modulation sum).
static void BM_FxUnitEmptyTypeModulatedMix512 (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ModSlotTable table;
    table.buildModSlotIds (0, 0);
    table.setModSlotParam ("low_unit1_modsrc51", 7.0f);
    table.setModSlotParam ("low_unit1_moddep51", 0.75f);

    QvKORVEL_FxUnitEng unit (0, 0, &table, nullptr);
    unit.prepare ({ 48000.0, 512, 2 });
    juce::AudioBuffer<float> modSignals (10, 512);
    modSignals.clear();
    juce::dsp::AudioBlock<float> modView (modSignals);
    unit.setModSourceBlock (modView);

    juce::AudioBuffer<float> input (2, 512), buffer (2, 512);
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            input.setSample (ch, i, random.nextFloat() - 0.5f);

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true); // the unit's gain would compound over iterations
        juce::dsp::AudioBlock<float> block (buffer);
        unit.process (juce::dsp::ProcessContextReplacing<float> (block));
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
}
BENCHMARK (BM_FxUnitEmptyTypeModulatedMix512);

namespace
{
const char* const fxTypeLabels[numFxTypes] = {
    "none",   "simple-delay", "ping-pong", "reverse-delay", "multi-tap", "haas",      "svf",    "hp-lp",
    "formant", "comb",        "chorus",    "flanger",       "phaser",    "tremolo-pan", "pitch", "freq-shifter",
    "lo-fi",  "drive",        "clipper",   "compressor",    "gate",      "env-shaper", "plate-reverb"
};
} // namespace

// One FX type on one unit at its default knobs and mix, 48 kHz stereo noise,
// in blocks of range(1). "rtf" is the real-time factor: audio seconds per CPU second.
static void BM_FxUnitType (benchmark::State& state)
{
    const int type = (int) state.range (0);
    const int blockSize = (int) state.range (1);
    constexpr double rate = 48000.0;

    juce::ScopedJuceInitialiser_GUI juce;
    auto& table = acquireFxTypeTable();
    QvKORVEL_FxUnitEng unit (0, 0, nullptr, nullptr);
    unit.setNonRealtime (true); // the type switch waits for its node
    unit.prepare ({ rate, (juce::uint32) blockSize, 2 });
    unit.setTempo (120.0f);

    for (int k = 0; k < 4; ++k)
        unit.setFxUnitParam ("low_unit1_knob" + juce::String (k + 1), table.defaultRow (type)[k]);
    unit.setFxUnitParam ("low_unit1_slider", table.defaultRow (type)[4]);
    unit.setFxUnitParam ("low_unit1_fxtype", (float) type);

    juce::AudioBuffer<float> input (2, blockSize), buffer (2, blockSize);
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            input.setSample (ch, i, random.nextFloat() - 0.5f);

    auto runBlock = [&]
    {
        buffer.makeCopyOf (input, true);
        juce::dsp::AudioBlock<float> block (buffer);
        unit.process (juce::dsp::ProcessContextReplacing<float> (block));
    };

    // Past the type switch's fade-out, gap and fade-in, and one second of
    // filling delay lines.
    for (int done = 0; done < (int) rate * 2; done += blockSize)
        runBlock();

    if (unit.getActiveType() != type)
        state.SkipWithError ("the unit did not switch to the type");

    for (auto _ : state)
    {
        runBlock();
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetLabel (fxTypeLabels[type]);
    state.counters["rtf"] = benchmark::Counter ((double) state.iterations() * blockSize / rate,
                                                benchmark::Counter::kIsRate);
    releaseFxTypeTable();
}
BENCHMARK (BM_FxUnitType)->ArgsProduct ({ benchmark::CreateDenseRange (1, numFxTypes - 1, 1), { 64, 512 } });
