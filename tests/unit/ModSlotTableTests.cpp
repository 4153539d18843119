/*
 * Checks the modulation slot tables that map parameter IDs to per-slot depth and source values,
 * and the buffer that carries the modulation source signals. Each table is built for one band and
 * unit with buildModSlotIds, then accepts only its own twenty IDs through setModSlotParam, which
 * stores depth, source and an active flag as atomics that readSlot reads back. A helper builds the
 * full set of sixteen tables to show that each valid ID is claimed by exactly one table and
 * foreign IDs by none. The buffer test covers allocation, channel views that share storage, and
 * per-channel block maxima.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "engine/modulation/ModSignalBuffer.h"
#include "fx/ModSlotTable.h"

#include <array>
#include <limits>
#include <memory>

namespace
{
// The sixteen tables as the processor builds them: master, then per unit low, mid, high.
struct SixteenTables
{
    // Band 3 with unit 0 gives the master table; bands 0 to 2 appear as low, mid and high in the
    // IDs, and units 0 to 4 appear as unit1 to unit5.
    SixteenTables()
    {
        master.buildModSlotIds (3, 0);

        for (int band = 0; band < 3; ++band)
            for (int unit = 0; unit < 5; ++unit)
                bands[(size_t) band][(size_t) unit].buildModSlotIds (band, unit);
    }

    // Offers an ID to every table like the parameter listener does; returns
    // how many accepted it.
    int offer (const juce::String& id, float value)
    {
        // setModSlotParam returns true only for one of the table's own IDs, so the sum counts
        // claiming tables; a result of 1 means no two tables share that ID.
        int accepted = master.setModSlotParam (id, value) ? 1 : 0;

        for (auto& band : bands)
            for (auto& table : band)
                accepted += table.setModSlotParam (id, value) ? 1 : 0;

        return accepted;
    }

    ModSlotTable master;
    std::array<std::array<ModSlotTable, 5>, 3> bands;
};
} // namespace

TEST (ModSlotTable, DepthCurveKeepsSmallDepthsFine)
{
    // Knob values run 0 to 1, with 0.5 as zero depth and the ends at full depth; a quarter of the
    // range either side of centre gives only about ±0.2031.
    const struct { float value, depth; } cases[] = {
        { 0.5f, 0.0f }, { 1.0f, 1.0f }, { 0.0f, -1.0f }, { 0.75f, 0.2031f }, { 0.25f, -0.2031f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (modSlotDepthCurve (c.value), c.depth, 1.0e-4f) << "value " << c.value;
}

TEST (ModSlotTable, BuildsTheTwentyIdsOfItsUnit)
{
    ModSlotTable table;
    EXPECT_TRUE (table.ids.isEmpty());

    // The first ten IDs are depths and the last ten are sources, each ordered by slot 11, 12, 21
    // up to 52, so slot 21 is index 2 and its source ID sits at 10 + 2 = 12.
    table.buildModSlotIds (1, 2);
    ASSERT_EQ (table.ids.size(), 20);
    EXPECT_EQ (table.ids[0], "mid_unit3_moddep11");
    EXPECT_EQ (table.ids[9], "mid_unit3_moddep52");
    EXPECT_EQ (table.ids[12], "mid_unit3_modsrc21");
    EXPECT_EQ (table.ids[19], "mid_unit3_modsrc52");

    // Rebuilding replaces the IDs rather than appending to them, since the size stays at twenty.
    table.buildModSlotIds (3, 0);
    ASSERT_EQ (table.ids.size(), 20);
    EXPECT_EQ (table.ids[0], "master_fx_moddep11");
    EXPECT_EQ (table.ids[19], "master_fx_modsrc52");
}

TEST (ModSlotTable, EachIdReachesExactlyOneTable)
{
    SixteenTables tables;

    // The selector value is stored as an integer in source[2], the index of slot 21.
    EXPECT_EQ (tables.offer ("mid_unit3_modsrc21", 7.0f), 1);
    EXPECT_EQ (tables.bands[1][2].source[2].load(), 7);

    // A knob value of 0 maps through the depth curve to -1 in slot 52, index 9.
    EXPECT_EQ (tables.offer ("master_fx_moddep52", 0.0f), 1);
    EXPECT_FLOAT_EQ (tables.master.depth[9].load(), -1.0f);

    EXPECT_EQ (tables.offer ("low_unit5_moddep11", 1.0f), 1);
    EXPECT_FLOAT_EQ (tables.bands[0][4].depth[0].load(), 1.0f);

    // None of these IDs belongs to any table: the crossover IDs follow another scheme, and unit6
    // lies past the five units.
    for (const char* id : { "xover_lowmid_modsrc1", "xover_lowmid_modsrc2", "xover_lowmid_moddep1",
                            "xover_lowmid_moddep2", "xover_midhigh_modsrc1", "xover_midhigh_modsrc2",
                            "xover_midhigh_moddep1", "xover_midhigh_moddep2", "low_unit6_moddep11" })
        EXPECT_EQ (tables.offer (id, 1.0f), 0) << id;
}

TEST (ModSlotTable, SlotIsActiveOnlyWithDepthAndSource)
{
    ModSlotTable table;
    table.buildModSlotIds (0, 0);

    // Source chosen, depth knob at its centre: inactive.
    table.setModSlotParam ("low_unit1_modsrc31", 3.0f);
    // Slot 31 is index 4; the flag needs both a nonzero source and a nonzero depth, and the centre
    // knob gives zero depth.
    table.setModSlotParam ("low_unit1_moddep31", 0.5f);
    EXPECT_FALSE (table.active[4].load());

    table.setModSlotParam ("low_unit1_moddep31", 0.75f);
    EXPECT_TRUE (table.active[4].load());
    EXPECT_NEAR (table.depth[4].load(), 0.2031f, 1.0e-4f);

    // No source: inactive at any depth.
    table.setModSlotParam ("low_unit1_modsrc31", 0.0f);
    EXPECT_FALSE (table.active[4].load());

    // A fractional selector value is truncated: 2.9 selects LFO 2.
    table.setModSlotParam ("low_unit1_modsrc31", 2.9f);
    EXPECT_EQ (table.source[4].load(), 2);
    EXPECT_TRUE (table.active[4].load());
}

TEST (ModSlotTable, ReadPathNeverYieldsAChannelOutsideTheBuffer)
{
    ModSlotTable table;
    table.buildModSlotIds (2, 1);
    table.setModSlotParam ("high_unit2_moddep52", 1.0f);
    table.setModSlotParam ("high_unit2_modsrc52", 10.0f);

    // Source 10, the top selector value, maps to the macro 4 channel.
    const auto reading = table.readSlot (9);
    EXPECT_TRUE (reading.active);
    EXPECT_EQ (reading.channel, modSourceMacro4);
    EXPECT_FLOAT_EQ (reading.depth, 1.0f);

    // A writer caught between its stores: flag still set, source already 0.
    table.source[9].store (0);
    EXPECT_TRUE (table.active[9].load());
    // readSlot checks the stored source itself, so a zero source yields an inactive reading with
    // channel -1 whatever the flag says.
    EXPECT_FALSE (table.readSlot (9).active);
    EXPECT_EQ (table.readSlot (9).channel, -1);

    // Selector values outside 0..10 select no source.
    for (float bad : { 11.0f, 42.0f, -3.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        table.setModSlotParam ("high_unit2_modsrc52", bad);
        EXPECT_EQ (table.source[9].load(), 0) << bad;
        EXPECT_FALSE (table.readSlot (9).active) << bad;
    }

    // Slot indices outside 0 to 9 give an inactive reading.
    EXPECT_FALSE (table.readSlot (-1).active);
    EXPECT_FALSE (table.readSlot (10).active);
}

TEST (ModSignalBuffer, HoldsTenChannelsOfTheMaximumBlock)
{
    ModSignalBuffer buffer;
    // Every channel starts at zero, so the maximum over the whole view is 0.
    buffer.allocate (256);

    auto view = buffer.getView();
    ASSERT_EQ (view.getNumChannels(), (size_t) modSourceChannelCount);
    ASSERT_EQ (view.getNumSamples(), (size_t) 256);
    EXPECT_EQ (view.findMinAndMax().getEnd(), 0.0f);

    auto macros = buffer.getChannels (modSourceMacro1, 4);
    ASSERT_EQ (macros.getNumChannels(), (size_t) 4);
    // The sub-view shares storage with the full buffer, and its channel 1 is the macro 2 channel.
    macros.getChannelPointer (1)[10] = 0.75f;
    EXPECT_FLOAT_EQ (view.getSample (modSourceMacro2, 10), 0.75f);

    // The count limits the scan to the first samples: 11 includes index 10 and 10 stops before it,
    // while an out-of-range channel returns 0.
    EXPECT_FLOAT_EQ (buffer.getBlockMaximum (modSourceMacro2, 11), 0.75f);
    EXPECT_FLOAT_EQ (buffer.getBlockMaximum (modSourceMacro2, 10), 0.0f);
    EXPECT_FLOAT_EQ (buffer.getBlockMaximum (modSourceChannelCount, 10), 0.0f);
}
