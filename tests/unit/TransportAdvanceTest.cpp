#include <gtest/gtest.h>

#include "dsp/TransportAdvance.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof (double)) == 0;
}

constexpr double infiniteValue = std::numeric_limits<double>::infinity();
constexpr double nanValue = std::numeric_limits<double>::quiet_NaN();
} // namespace

// The first piece of a block is the host's own block start: moving on by 0
// gives every number back bit for bit, even ones that arithmetic would change
// (-0, an infinite or NaN tempo, a rate of 0).
TEST (TransportAdvance, NoSamplesOnIsTheHostsPositionBitForBit)
{
    const struct { double position, tempo, rate; } cases[] = {
        { -0.0, 120.0, 48000.0 }, { 1.5, infiniteValue, 48000.0 }, { 1.5, nanValue, 48000.0 }, { 1.5, 120.0, 0.0 },
        { nanValue, 120.0, 48000.0 }, { -infiniteValue, 120.0, 48000.0 },
    };

    for (const auto& c : cases)
    {
        EXPECT_TRUE (sameBits (transportadvance::samplesAfter (c.position, 0), c.position)) << c.position;
        EXPECT_TRUE (sameBits (transportadvance::ppqAfter (c.position, 0, c.tempo, c.rate), c.position))
            << c.position << " at " << c.tempo << " bpm, " << c.rate << " Hz";
    }

    EXPECT_EQ (transportadvance::samplesAfter (std::int64_t { -7 }, 0), -7);
}

// The position a host gives its next block: samples on by the count (an
// integer counter wrapping as the host's own), quarter notes by
// count * tempo / (60 * rate), computed in that order.
TEST (TransportAdvance, SamplesAndQuarterNotesMoveAsAHostMovesThem)
{
    EXPECT_EQ (transportadvance::samplesAfter (std::int64_t { 1000 }, 512), 1512);
    EXPECT_EQ (transportadvance::samplesAfter (std::numeric_limits<std::int64_t>::max(), 1),
               std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ (transportadvance::samplesAfter (90000.0, 512), 90512.0);
    EXPECT_EQ (transportadvance::samplesAfter (0.25, 512), 512.25);

    const struct { double ppq; std::int32_t samples; double tempo, rate, expected; } cases[] = {
        { 0.0, 24000, 120.0, 48000.0, 1.0 },
        { 3.75, 512, 120.0, 48000.0, 3.75 + 512 * 120.0 / (60.0 * 48000.0) },
        { 2.0, 44100, 90.0, 44100.0, 3.5 },
        { -1.0, 512, 120.0, 48000.0, -1.0 + 512 * 120.0 / (60.0 * 48000.0) },   // a pre-roll
        { 10.0, 65536, 60.0, 768000.0, 10.0 + 65536 * 60.0 / (60.0 * 768000.0) },
    };

    for (const auto& c : cases)
        EXPECT_TRUE (sameBits (transportadvance::ppqAfter (c.ppq, c.samples, c.tempo, c.rate), c.expected))
            << c.ppq << " + " << c.samples << " samples at " << c.tempo << " bpm, " << c.rate << " Hz gave "
            << transportadvance::ppqAfter (c.ppq, c.samples, c.tempo, c.rate);
}

TEST (TransportAdvance, TheBarStartMovesByWholeBarsOnceTheNextBarLineIsReached)
{
    const struct { const char* what; double barStart, ppq; std::int32_t numerator, denominator; double expected; } cases[] = {
        { "4/4, inside the bar", 0.0, 3.99, 4, 4, 0.0 },
        { "4/4, on the next bar line", 0.0, 4.0, 4, 4, 4.0 },
        { "4/4, two bars on", 4.0, 13.5, 4, 4, 12.0 },
        { "3/4", 3.0, 6.1, 3, 4, 6.0 },
        { "7/8", 0.0, 7.2, 7, 8, 7.0 },
        { "6/8", 12.0, 14.9, 6, 8, 12.0 },
        { "5/16", 0.0, 2.6, 5, 16, 2.5 },
        { "a pre-roll", -8.0, -3.5, 4, 4, -4.0 },
        // The host's grid is kept, wherever it starts.
        { "a grid off the beat", 0.5, 9.0, 4, 4, 8.5 },
        // A bar start the host put after its position is not moved back.
        { "a bar start ahead of the position", 8.0, 3.0, 4, 4, 8.0 },
        { "no numerator", 0.0, 9.0, 0, 4, 0.0 },
        { "no denominator", 0.0, 9.0, 4, 0, 0.0 },
        { "a negative signature", 0.0, 9.0, -4, 4, 0.0 },
        { "no position", 0.0, nanValue, 4, 4, 0.0 },
    };

    for (const auto& c : cases)
        EXPECT_TRUE (sameBits (transportadvance::barStartAt (c.barStart, c.ppq, c.numerator, c.denominator), c.expected))
            << c.what << ": gave " << transportadvance::barStartAt (c.barStart, c.ppq, c.numerator, c.denominator);
}

// Where the division rounds across a bar line, the bar start is still the
// last line at or before the position, on the host's grid: never after the
// position, never a whole bar short. Positions within a few steps of every
// bar line, for grids and signatures that are no binary fractions.
TEST (TransportAdvance, TheBarStartIsTheLastBarLineAtOrBeforeThePositionAcrossRounding)
{
    const struct { std::int32_t numerator, denominator; } signatures[] = {
        { 4, 4 }, { 3, 4 }, { 7, 8 }, { 5, 3 }, { 2, 13 }, { 1, 40 }, { 11, 12 },
    };

    int checked = 0, failed = 0;

    for (const auto& s : signatures)
    {
        const auto barLength = 4.0 * s.numerator / s.denominator;

        for (int grid = 0; grid < 50; ++grid)
        {
            const auto barStart = grid * 0.37 * barLength + grid;

            for (int bar = 1; bar < 40; ++bar)
            {
                auto ppq = std::nextafter (barStart + bar * barLength, -infiniteValue);
                ppq = std::nextafter (ppq, -infiniteValue);

                for (int step = 0; step < 5; ++step, ppq = std::nextafter (ppq, infiniteValue))
                {
                    const auto start = transportadvance::barStartAt (barStart, ppq, s.numerator, s.denominator);
                    const auto bars = std::round ((start - barStart) / barLength);
                    ++checked;

                    if (! (start <= ppq && barStart + (bars + 1.0) * barLength > ppq && start >= barStart
                           && sameBits (start, barStart + bars * barLength)))
                    {
                        if (failed++ < 5)
                            ADD_FAILURE() << s.numerator << "/" << s.denominator << ", grid from " << barStart
                                          << ", at " << ppq << ": bar start " << start;
                    }
                }
            }
        }
    }

    EXPECT_EQ (failed, 0) << "of " << checked;
}
