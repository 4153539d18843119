#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "dsp/TempoSyncRates.h"

#include <limits>

namespace
{
// Each index's centre on the knob.
float valueForIndex (int index)
{
    return ((float) index + 0.5f) / 26.9999f;
}

struct DivisionCase
{
    const char* name;
    float hzAt120;
};

const DivisionCase divisionTable[tempoSyncDivisionCount] = {
    { "16/1", 0.03125f }, { "8/1", 0.0625f }, { "4/1", 0.125f }, { "2/1D", 0.16667f },
    { "4/1T", 0.1875f }, { "2/1", 0.25f }, { "1/1D", 0.33333f }, { "2/1T", 0.375f },
    { "1/1", 0.5f }, { "1/2D", 0.66667f }, { "1/1T", 0.75f }, { "1/2", 1.0f },
    { "1/4D", 1.33333f }, { "1/2T", 1.5f }, { "1/4", 2.0f }, { "1/8D", 2.66667f },
    { "1/4T", 3.0f }, { "1/8", 4.0f }, { "1/16D", 5.33334f }, { "1/8T", 6.0f },
    { "1/16", 8.0f }, { "1/32D", 10.6667f }, { "1/16T", 12.0f }, { "1/32", 16.0f },
    { "1/64D", 21.3334f }, { "1/32T", 24.0f }, { "1/64", 32.0f },
};
} // namespace

TEST (TempoSyncRates, TwentySevenDivisionsAt120Bpm)
{
    for (int i = 0; i < tempoSyncDivisionCount; ++i)
    {
        const auto& c = divisionTable[i];
        EXPECT_STREQ (tempoSyncDivisionNames[i], c.name);
        EXPECT_EQ (tempoSyncDivisionIndex (valueForIndex (i)), i) << c.name;
        EXPECT_NEAR (tempoSyncRateHz (valueForIndex (i), 120.0f), c.hzAt120, c.hzAt120 * 1.0e-4f) << c.name;
    }
}

TEST (TempoSyncRates, RatesScaleWithTempo)
{
    for (int i = 0; i < tempoSyncDivisionCount; ++i)
    {
        const float at120 = tempoSyncRateHz (valueForIndex (i), 120.0f);
        EXPECT_NEAR (tempoSyncRateHz (valueForIndex (i), 60.0f), at120 * 0.5f, at120 * 1.0e-5f) << i;
        EXPECT_NEAR (tempoSyncRateHz (valueForIndex (i), 240.0f), at120 * 2.0f, at120 * 1.0e-5f) << i;
    }
}

TEST (TempoSyncRates, KnobEndsAndOutOfRangeValues)
{
    const struct { float value; int index; float hzAt120; } cases[] = {
        { 0.0f, 0, 0.03125f },
        { 0.5f, 13, 1.5f },                 // "1/2T"
        { 1.0f, 26, 32.0f },
        { 1.0f / 27.0f - 1.0e-4f, 0, 0.03125f },
        { 1.0001f, 27, 0.0f },              // just past the list
        { 5.0f, -1, 0.0f },                 // far outside: no index
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (tempoSyncDivisionIndex (c.value), c.index) << c.value;
        EXPECT_NEAR (tempoSyncRateHz (c.value, 120.0f), c.hzAt120, 1.0e-5f) << c.value;
    }

    EXPECT_EQ (tempoSyncRateHz (std::numeric_limits<float>::quiet_NaN(), 120.0f), 0.0f);
    EXPECT_EQ (tempoSyncRateHz (1.0e30f, 120.0f), 0.0f);
}
