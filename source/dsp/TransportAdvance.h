#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

// Where a host's transport stands a number of samples after the position it
// gave for a block's first sample, worked out as a host works out the position
// of its next block: the sample position on by the count, the quarter-note
// position on by count * tempo / (60 * rate), the last bar start on by whole
// bars. Both plug-in wrappers hand each piece of a block longer than they
// prepared for the transport at its own first sample with these, so the
// pieces play as if the host had sent them. Which fields move at all (a
// stopped transport stays where it is; a field the host did not mark valid is
// left alone) the wrappers judge from their own format's flags.
//
// Moving on by 0 samples gives the host's numbers back unchanged, whatever
// they are. Beyond that the host's numbers are taken as they come, as they
// would be in a block of its own.
namespace transportadvance
{
    // A sample counter: an integer one wraps as the host's own counter would.
    template <typename Counter, std::enable_if_t<std::is_integral_v<Counter>, int> = 0>
    Counter samplesAfter (Counter position, std::int32_t samples) noexcept
    {
        using Unsigned = std::make_unsigned_t<Counter>;
        return (Counter) ((Unsigned) position + (Unsigned) (Counter) samples);
    }

    inline double samplesAfter (double position, std::int32_t samples) noexcept
    {
        return samples == 0 ? position : position + samples;
    }

    // The quarter-note position `samples` on at `tempo` beats a minute.
    inline double ppqAfter (double ppq, std::int32_t samples, double tempo, double sampleRate) noexcept
    {
        return samples == 0 ? ppq : ppq + samples * tempo / (60.0 * sampleRate);
    }

    // The start of the bar `ppq` lies in, on the grid of the host's last bar
    // start and the time signature: that bar start moved on by the whole bars
    // `ppq` has passed, never back. Without a signature of positive numbers
    // there are no bars to count.
    inline double barStartAt (double barStartPpq, double ppq, std::int32_t numerator, std::int32_t denominator) noexcept
    {
        if (numerator <= 0 || denominator <= 0)
            return barStartPpq;

        const auto barLength = 4.0 * numerator / denominator;
        auto bars = std::floor ((ppq - barStartPpq) / barLength);

        // The division can round across a bar line; the line is where the
        // start plus whole bars says it is.
        if (barStartPpq + bars * barLength > ppq)
            bars -= 1.0;
        else if (barStartPpq + (bars + 1.0) * barLength <= ppq)
            bars += 1.0;

        if (! (bars >= 1.0))   // the next bar line not reached (or no number at all)
            return barStartPpq;

        return barStartPpq + bars * barLength;
    }
}
