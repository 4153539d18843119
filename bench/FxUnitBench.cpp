#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "fx/ModSlotTable.h"
#include "fx/FxUnitEng.h"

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
