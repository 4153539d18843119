#include <gtest/gtest.h>

#include "common/AllocationGuard.h"
#include "common/AudioTestHelpers.h"
#include "common/FxUnitTestRig.h"
#include "fx/ModSlotTable.h"

#include <cmath>

using namespace fxtest;

namespace
{
constexpr int macro1Channel = 6;
constexpr int macro1Source = 7;
constexpr int macro2Source = 8;

void setSlot (ModSlotTable& table, int control, int slotNumber, int source, float depth)
{
    const auto slot = (size_t) (2 * control + slotNumber);
    table.depth[slot].store (depth);
    table.source[slot].store (source);
    table.active[slot].store (depth != 0.0f && source > 0);
}
} // namespace

TEST (FxUnit, MixLawFollowsDryAndWetPowerCurves)
{
    struct Case
    {
        float mix, dry, wet;
    };

    const Case cases[] = {
        { 0.0f, 1.0f, 0.0f },
        { 0.25f, 0.817604f, 0.378929f },
        { 0.5f, 0.615572f, 0.615572f },
        { 0.75f, 0.378929f, 0.817604f },
        { 1.0f, 0.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mix);

        // A node that doubles its input separates the wet gain from the dry one.
        ProbeUnit unit (nullptr, 2.0f);
        UnitRig rig (unit);
        rig.switchType (7);
        unit.setFxUnitParam (unitId ("slider"), c.mix);
        rig.runFor (0.1);
        EXPECT_NEAR (rig.out(), c.dry + 2.0f * c.wet, 1.0e-5f);

        // The empty type passes the input through both paths, times 0.82.
        ProbeUnit emptyUnit;
        UnitRig emptyRig (emptyUnit);
        emptyUnit.setFxUnitParam (unitId ("slider"), c.mix);
        emptyRig.runFor (0.1);
        EXPECT_NEAR (emptyRig.out(), (c.dry + c.wet) * 0.82f, 1.0e-5f);
    }
}

TEST (FxUnit, MixStartsAtItsValueAfterPrepare)
{
    // No glide in from 0.5 after a prepare: five empty units in series would
    // otherwise fade a band in from -8.6 dB at every load or render start.
    struct Case
    {
        float mix, dry, wet;
    };

    const Case cases[] = { { 0.0f, 1.0f, 0.0f }, { 0.5f, 0.615572f, 0.615572f }, { 1.0f, 0.0f, 1.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mix);

        ProbeUnit emptyUnit;
        emptyUnit.setFxUnitParam (unitId ("slider"), c.mix);
        UnitRig emptyRig (emptyUnit);
        emptyRig.run();
        EXPECT_NEAR (emptyRig.out (0, 0), (c.dry + c.wet) * 0.82f, 1.0e-5f);

        // A doubling node, prepared again at another rate.
        ProbeUnit unit (nullptr, 2.0f);
        UnitRig rig (unit);
        rig.switchType (7);
        unit.setFxUnitParam (unitId ("slider"), c.mix);
        rig.runFor (0.1);
        unit.prepare ({ 96000.0, (juce::uint32) rig.blockSize, 2 });
        rig.run();
        EXPECT_NEAR (rig.out (0, 0), c.dry + 2.0f * c.wet, 1.0e-5f);
    }
}

TEST (FxUnit, MixSetBackAfterAPrepareIsHeard)
{
    // Played at 0.2, moved to 0.9 and prepared there (gains jump to 0.9), then
    // set back to 0.2 before the next block: the unit must glide back to 0.2,
    // not keep the gains of the prepare.
    ProbeUnit unit (nullptr, 2.0f);
    UnitRig rig (unit);
    rig.switchType (7);
    unit.setFxUnitParam (unitId ("slider"), 0.2f);
    rig.runFor (0.1);

    unit.setFxUnitParam (unitId ("slider"), 0.9f);
    unit.prepare ({ 48000.0, (juce::uint32) rig.blockSize, 2 });
    unit.setFxUnitParam (unitId ("slider"), 0.2f);
    rig.runFor (0.1);

    const float dry = std::pow (0.8f, 0.7f), wet = std::pow (0.2f, 0.7f);
    EXPECT_NEAR (rig.out(), dry + 2.0f * wet, 1.0e-5f);
}

TEST (FxUnit, MixMovesOverEightyMilliseconds)
{
    ProbeUnit unit (nullptr, 0.0f);
    UnitRig rig (unit, 48000.0, 480);
    rig.switchType (7);
    rig.runFor (0.1);
    ASSERT_NEAR (rig.out(), 0.615572f, 1.0e-5f); // mix 0.5, silent node: the dry gain alone

    unit.setFxUnitParam (unitId ("slider"), 0.0f);
    for (int b = 0; b < 7; ++b)
        rig.run();
    EXPECT_LT (rig.out(), 0.99f); // still gliding after 70 ms
    rig.run();
    EXPECT_FLOAT_EQ (rig.out(), 1.0f); // there after 80 ms (3840 samples)
}

TEST (FxUnit, DefaultEmptyUnitGainIsSlightlyAboveUnity)
{
    ProbeUnit unit;
    UnitRig rig (unit);
    rig.runFor (0.1);
    EXPECT_NEAR (rig.out(), 1.0096f, 1.0e-4f);
}

TEST (FxUnit, OnOffCrossfadesOverOneMillisecond)
{
    // Silent node at full mix: the unit outputs 0 while on, the input while off.
    ProbeUnit unit (nullptr, 0.0f);
    UnitRig rig (unit, 48000.0, 256);
    rig.switchType (7);
    unit.setFxUnitParam (unitId ("slider"), 1.0f);
    rig.runFor (0.1);
    ASSERT_FLOAT_EQ (rig.out(), 0.0f);

    const int fadeSamples = 48; // floor (48000 * 0.001)
    unit.setFxUnitParam (unitId ("onoff"), 0.0f);
    rig.run();
    EXPECT_NEAR (rig.out (0, 0), 1.0f / fadeSamples, 1.0e-5f);
    EXPECT_NEAR (rig.out (0, fadeSamples / 2 - 1), 0.5f, 1.0e-5f);
    for (int i = fadeSamples - 1; i < rig.blockSize; ++i)
        ASSERT_FLOAT_EQ (rig.out (1, i), 1.0f) << i;

    // Off: the input passes untouched and the node is not called.
    auto* node = unit.lastBuilt.load();
    node->lastParams.knob1 = -1.0f;
    unit.setFxUnitParam (unitId ("knob1"), 0.3f);
    rig.run (0.25f);
    EXPECT_FLOAT_EQ (rig.out(), 0.25f);
    EXPECT_EQ (node->lastParams.knob1, -1.0f);

    unit.setFxUnitParam (unitId ("onoff"), 1.0f);
    rig.run();
    EXPECT_NEAR (rig.out (0, 0), 1.0f - 1.0f / fadeSamples, 1.0e-5f);
    EXPECT_FLOAT_EQ (rig.out (0, fadeSamples), 0.0f);
    EXPECT_FLOAT_EQ (node->lastParams.knob1, 0.3f);
}

TEST (FxUnit, ParameterIdsAreTheUnitsOwn)
{
    ProbeUnit unit (nullptr, 1.0f);
    UnitRig rig (unit);
    rig.switchType (7);

    unit.setFxUnitParam (unitId ("knob4"), 0.4f);
    unit.setFxUnitParam (unitId ("button2"), 1.0f);
    unit.setFxUnitParam ("mid_unit2_knob1", 0.9f);   // another unit's
    unit.setFxUnitParam ("master_fx_knob1", 0.9f);   // the master unit's
    unit.setFxUnitParam (unitId ("knob5"), 0.9f);    // no such control
    rig.run();

    const auto& params = unit.lastBuilt.load()->lastParams;
    EXPECT_FLOAT_EQ (params.knob4, 0.4f);
    EXPECT_FLOAT_EQ (params.button2, 1.0f);
    EXPECT_FLOAT_EQ (params.knob1, 0.0f);

    QvKORVEL_FxUnitEng master (3, 0, nullptr, nullptr);
    QvKORVEL_FxUnitEng low (0, 4, nullptr, nullptr);
    UnitRig masterRig (master), lowRig (low);
    master.setFxUnitParam ("master_fx_slider", 0.0f); // the dry path alone: x 0.82
    low.setFxUnitParam ("low_unit5_onoff", 0.0f);     // off: untouched
    masterRig.runFor (0.1);
    lowRig.runFor (0.01);
    EXPECT_NEAR (masterRig.out(), 0.82f, 1.0e-5f);
    EXPECT_FLOAT_EQ (lowRig.out(), 1.0f);
}

TEST (FxUnit, KnobModulationSumsSlotsOverTheBlock)
{
    ModSlotTable table;
    ProbeUnit unit (&table, 1.0f);
    UnitRig rig (unit, 48000.0, 64);
    rig.switchType (7);

    // Macro 1 ramps from 0 to 0.3 over the block, macro 2 is 0.8.
    for (int i = 0; i < 64; ++i)
    {
        rig.modSignals.setSample (macro1Channel, i, 0.3f * (float) i / 63.0f);
        rig.modSignals.setSample (macro1Channel + 1, i, 0.8f);
    }

    unit.setFxUnitParam (unitId ("knob1"), 0.5f);
    unit.setFxUnitParam (unitId ("knob2"), 0.5f);
    unit.setFxUnitParam (unitId ("knob3"), 0.5f);
    // knob1: one slot set through its parameters; depth knob 0.75 is depth 0.2031
    table.buildModSlotIds (1, 2);
    ASSERT_TRUE (table.setModSlotParam (unitId ("modsrc11"), (float) macro1Source));
    ASSERT_TRUE (table.setModSlotParam (unitId ("moddep11"), 0.75f));
    setSlot (table, 1, 1, macro1Source, -1.0f);        // knob2: second slot alone, negative
    setSlot (table, 2, 0, macro2Source, 1.0f);         // knob3: two slots, clipped to 1
    setSlot (table, 2, 1, macro2Source, 1.0f);
    setSlot (table, 3, 0, macro1Source, 0.0f);         // knob4: depth 0 is inactive
    rig.run();

    const auto* node = unit.lastBuilt.load();
    EXPECT_TRUE (node->lastFlags[0]);
    EXPECT_TRUE (node->lastFlags[1]);
    EXPECT_TRUE (node->lastFlags[2]);
    EXPECT_FALSE (node->lastFlags[3]);
    EXPECT_FALSE (node->lastFlags[4]);
    EXPECT_NEAR (node->knobUsed[0], 0.5f + 0.3f * 0.2031f, 1.0e-4f);
    EXPECT_NEAR (node->knobUsed[1], 0.5f, 1.0e-6f);  // max of -macro1 is at its 0 sample
    EXPECT_NEAR (node->knobUsed[2], 1.0f, 1.0e-6f);  // 0.5 + clip (1.6) = 1.5, clamped
    EXPECT_FLOAT_EQ (node->knobUsed[3], 0.0f);
}

TEST (FxUnit, MixModulationByMacroIsClampedAndReadsOnlyTheBlock)
{
    struct Case
    {
        float mix, macro, depth, expectedDry;
    };

    const Case cases[] = {
        { 0.4f, 0.3f, 1.0f, std::pow (0.3f, 0.7f) },          // 0.7
        { 0.9f, 0.5f, 1.0f, std::pow (1.0e-6f, 0.7f) },       // 1.4 clamps to 0.999999
        { 0.2f, 0.5f, -1.0f, std::pow (0.99999f, 0.7f) },     // -0.3 clamps to 0.00001
        { 0.2f, 0.5f, 0.2031f, std::pow (1.0f - 0.2f - 0.5f * 0.2031f, 0.7f) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mix);
        ModSlotTable table;
        ProbeUnit unit (&table, 0.0f); // silent node: the output is the dry gain
        UnitRig rig (unit, 48000.0, 512);
        rig.switchType (7);

        // The engine's buffer holds stale values past the block being processed.
        for (int i = 0; i < 512; ++i)
            rig.modSignals.setSample (macro1Channel, i, i < 64 ? c.macro : 1.0f);

        unit.setFxUnitParam (unitId ("slider"), c.mix);
        setSlot (table, 4, 0, macro1Source, c.depth);

        for (int b = 0; b < 100; ++b)
            rig.run (1.0f, 64);

        EXPECT_NEAR (rig.out(), c.expectedDry, 1.0e-5f);
    }
}

TEST (FxUnit, NewSpecPreparesLiveNodesAgainAndBlocksNeverExceedIt)
{
    ProbeUnit unit (nullptr, 1.0f);
    UnitRig rig (unit, 44100.0, 512);
    rig.switchType (7);
    auto* node = unit.lastBuilt.load();
    ASSERT_EQ (node->prepareCount, 1);
    EXPECT_EQ (node->spec().sampleRate, 44100.0);

    // Same spec: prepared all the same, so it forgets its audio. Each prepare
    // takes the spec, then restarts the node once more on its knobs.
    unit.prepare ({ 44100.0, 512, 2 });
    EXPECT_EQ (node->prepareCount, 3);

    unit.prepare ({ 96000.0, 128, 2 });
    EXPECT_EQ (node->prepareCount, 5);
    EXPECT_EQ (node->spec().sampleRate, 96000.0);
    EXPECT_EQ (node->spec().maximumBlockSize, 128u);

    // A host that hands over more than it announced gets processed in pieces.
    node->largestBlock = 0;
    for (int b = 0; b < 10; ++b)
        rig.run (0.5f, 1000);
    EXPECT_EQ (node->largestBlock, 128);
    EXPECT_NEAR (rig.out (1, 999), 0.5f * 2.0f * 0.615572f, 1.0e-5f);
}

TEST (FxUnit, NoNonFiniteOutputAcrossRatesAndBlockSizes)
{
    const double rates[] = { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 };
    const int blockSizes[] = { 1, 7, 64, 512, 4096 };

    for (auto rate : rates)
    {
        for (auto blockSize : blockSizes)
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (blockSize));
            ModSlotTable table;
            QvKORVEL_FxUnitEng unit (0, 0, &table, nullptr);
            UnitRig rig (unit, rate, blockSize);
            setSlot (table, 4, 0, 1, 1.0f);
            setSlot (table, 0, 0, 2, -1.0f);

            juce::Random random (3);
            const int blocks = juce::jmax (4, (int) (0.05 * rate) / blockSize);

            for (int b = 0; b < blocks; ++b)
            {
                for (int c = 0; c < 10; ++c)
                    for (int i = 0; i < blockSize; ++i)
                        rig.modSignals.setSample (c, i, random.nextFloat());

                if (b % 3 == 0)
                    unit.setFxUnitParam ("low_unit1_onoff", (float) (b % 2));
                unit.setFxUnitParam ("low_unit1_slider", random.nextFloat());

                rig.buffer.setSize (2, blockSize);
                testhelpers::fillNoise (rig.buffer, 1.0f, b);
                juce::dsp::AudioBlock<float> block (rig.buffer);
                unit.process (juce::dsp::ProcessContextReplacing<float> (block));
                ASSERT_TRUE (testhelpers::allFinite (rig.buffer)) << "block " << b;
            }
        }
    }
}

TEST (FxUnit, ProcessNeverAllocatesEvenWhenItSwapsNodes)
{
    ModSlotTable table;
    setSlot (table, 4, 0, macro1Source, 0.5f);
    setSlot (table, 0, 1, 1, -0.5f);
    ProbeUnit unit (&table, 1.0f);
    UnitRig rig (unit, 48000.0, 512);

    const auto onOffId = unitId ("onoff"), typeId = unitId ("fxtype");
    rig.buffer.setSize (2, 2000); // the rig's own buffer is sized before counting

    allocation::Guard guard;
    unit.setFxUnitParam (typeId, 7.0f); // fade-out, the build on the builder thread, the swap
    rig.runFor (0.1);
    unit.setFxUnitParam (onOffId, 0.0f);
    rig.run (0.5f, 100);
    unit.setFxUnitParam (onOffId, 1.0f);
    unit.setFxUnitParam (typeId, 9.0f); // starts the fade-out and wakes the builder
    rig.run (0.5f, 2000);           // more than prepared: taken in pieces
    unit.setTempo (100.0f);
    rig.runFor (0.1);
    EXPECT_EQ (guard.count(), 0u);
    EXPECT_EQ (unit.getActiveType(), 9);
}
