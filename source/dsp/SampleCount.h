#pragma once

// A buffer length in whole samples from a length given as a floating-point
// count (a rate times a time), truncated like a plain cast. It is held to
// [minimum, maximum] before the conversion, so no rate a buffer is sized from,
// however large, small or not a number (NaN gives minimum), overflows an int or
// leaves the buffer shorter than the loop that walks it.
inline int boundedSampleCount (double samples, int minimum, int maximum) noexcept
{
    if (! (samples >= (double) minimum))
        return minimum;

    if (samples >= (double) maximum)
        return maximum;

    return (int) samples;
}
