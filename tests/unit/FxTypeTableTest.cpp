/*
 * Checks the shared FX type table: that each knob's value-to-text function turns a normalized
 * value into the expected display text, that the caption, default and popup-flag rows hold known
 * entries, and that acquiring the table twice gives back one instance. Each test pairs every
 * acquire with a release, so the reference count is back where it started when the test ends.
 */
#include <gtest/gtest.h>

#include "fx/FxTypeTable.h"

TEST (FxTypeTable, ValueTextsOfTheFxKnobs)
{
    // One check: the FX type index, the zero-based knob within that type, the value passed in and
    // the exact text expected back.
    struct Case
    {
        int type, knob;
        float value;
        const char* text;
    };

    // Values run from 0 to 1, and several knobs are checked at both ends of that range, e.g. type
    // 19 knob 0 reads -60dB at 0.0 and 6dB at 1.0.
    const Case cases[] = {
        { 8, 0, 1.0f, "u" },          { 8, 0, 0.1f, "A" },         { 8, 0, 0.11f, "a" },
        { 8, 2, 1.0f, "Children" },   { 8, 2, 0.34f, "Women" },    { 8, 2, 0.0f, "Men" },
        { 16, 0, 0.5f, "5bit" },      { 16, 0, 1.0f, "16bit" },
        { 19, 0, 0.0f, "-60dB" },     { 19, 0, 1.0f, "6dB" },
        { 5, 2, 0.0f, "+0dB" },       { 5, 2, 1.0f, "+12dB" },     { 5, 0, 1.0f, "40ms" },
        { 14, 0, 0.0f, "-12 st" },    { 14, 0, 1.0f, "+19 st" },   { 14, 0, 0.5f, "0 st" },
        { 15, 0, 0.5f, "0Hz" },       { 15, 0, 0.75f, "+182.7Hz" }, { 20, 0, 1.0f, "0dB" },
        { 1, 1, 0.0f, "-30%" },       { 1, 1, 1.0f, "+30%" },      { 1, 0, 0.3f, "----" },
        { 9, 0, 0.0f, "10ms" },       { 9, 0, 1.0f, "25ms" },
        { 13, 0, 0.0f, "0.01Hz" },    { 10, 0, 0.0f, "0.1Hz" },    { 11, 0, 0.0f, "0.07Hz" },
        { 12, 0, 0.0f, "0.05Hz" },    { 19, 1, 0.0f, "0.5ms" },    { 19, 2, 0.0f, "8ms" },
        { 20, 1, 0.0f, "0.5ms" },     { 20, 2, 0.0f, "15ms" },     { 22, 0, 0.0f, "0ms" },
        { 22, 0, 1.0f, "249.7ms" },   { 17, 0, 0.5f, "50" },       { 10, 1, 0.25f, "25%" },
        { 21, 0, 0.5f, "0%" },        { 21, 0, 1.0f, "+100%" },
    };

    auto& table = acquireFxTypeTable();
    // The failure message prints c.knob + 1, so it counts knobs from one while the table itself is
    // indexed from zero.
    for (const auto& c : cases)
        EXPECT_EQ (table.valueToText[c.type][c.knob] (c.value), juce::String (c.text))
            << "type " << c.type << " knob " << c.knob + 1 << " at " << c.value;
    releaseFxTypeTable();
}

TEST (FxTypeTable, RowsHoldCaptionsDefaultsAndPopupFlags)
{
    auto& table = acquireFxTypeTable();

    EXPECT_EQ (table.knobCaptions[0][0], "----");
    EXPECT_EQ (table.knobCaptions[1][1], "L-R Offst");
    EXPECT_EQ (table.buttonCaptions[19][0], "4/1/16/1");
    EXPECT_EQ (table.knobCaptions[21][0], "Attack ");
    EXPECT_EQ (table.knobCaptions[22][2], "HiDamp");

    // defaultRow hands back a pointer into a row, and index 4 is read from it, so each row holds
    // at least five values.
    const float* reverb = table.defaultRow (22);
    EXPECT_EQ (reverb[1], 0.5f);
    EXPECT_EQ (reverb[4], 0.5f);
    EXPECT_EQ (table.defaultRow (16)[0], 1.0f);
    EXPECT_EQ (table.defaultRow (0)[4], 0.5f);

    int popups = 0;
    // Adds up the flags of all five entries of every type and checks that the fifth entry is never
    // flagged.
    for (int t = 0; t < numFxTypes; ++t)
    {
        for (int k = 0; k < 5; ++k)
            popups += table.flagRow (t)[k];
        EXPECT_EQ (table.flagRow (t)[4], 0) << t;
    }
    EXPECT_EQ (popups, 7); // types 1, 2 (two), 3, 4, 8 and 13
    EXPECT_EQ (table.flagRow (2)[1], 1);

    releaseFxTypeTable();
}

TEST (FxTypeTable, OneSharedInstanceWhileReferenced)
{
    auto& first = acquireFxTypeTable();
    auto& second = acquireFxTypeTable();
    EXPECT_EQ (&first, &second);
    releaseFxTypeTable();
    EXPECT_EQ (&acquireFxTypeTable(), &first); // still alive: one reference remained
    releaseFxTypeTable();
    // Two acquires were made, so this second release balances the count.
    releaseFxTypeTable();
}
