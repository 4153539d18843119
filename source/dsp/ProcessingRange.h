#pragma once

#include <cmath>

// The sample rates and block sizes the plug-in runs at, and how a host's number
// outside them is taken. The processor applies this rule to what prepareToPlay
// is handed, so every buffer below it is sized from numbers inside the range.
namespace processingrange
{
    // Every rate in real use: 8 kHz telephony up to 768 kHz.
    constexpr double minSampleRate = 8000.0;
    constexpr double maxSampleRate = 768000.0;

    // The longest block prepared. A host block beyond it is worked through in
    // pieces of the prepared size, so a larger figure would only cost memory.
    constexpr int minBlockSize = 1;
    constexpr int maxBlockSize = 65536;

    // A finite rate above 0 runs as given inside the range and as the nearest
    // bound outside it. Anything else (NaN, an infinity, 0, a negative rate)
    // names no rate: 0 comes back, and the processor passes audio through
    // unchanged until a prepare names one.
    inline double usableSampleRate (double hostRate) noexcept
    {
        if (! (hostRate > 0.0) || ! std::isfinite (hostRate))
            return 0.0;

        return hostRate < minSampleRate ? minSampleRate : (hostRate > maxSampleRate ? maxSampleRate : hostRate);
    }

    // A maximum block outside the range (0 and negative included) is taken as
    // the nearest bound.
    inline int usableBlockSize (int hostBlockSize) noexcept
    {
        return hostBlockSize < minBlockSize ? minBlockSize : (hostBlockSize > maxBlockSize ? maxBlockSize : hostBlockSize);
    }

    // Whether a host's rate and maximum block, taken as above, are the ones
    // processing was prepared with (the host's rate then, and the block size
    // already taken): a host that sends them again asks for nothing new.
    inline bool isPreparedFor (double hostRate, int hostBlockSize, double preparedHostRate, int preparedBlockSize) noexcept
    {
        return usableSampleRate (hostRate) == usableSampleRate (preparedHostRate)
            && usableBlockSize (hostBlockSize) == preparedBlockSize;
    }
}
