#pragma once

#include <JuceHeader.h>

#include <array>

namespace fxorder
{
    // An FX order is usable only when it names each of the five units exactly once.
    inline bool isPermutation (const std::array<int, 5>& order) noexcept
    {
        std::array<bool, 5> seen {};

        for (auto unit : order)
        {
            if (unit < 0 || unit > 4 || seen[(size_t) unit])
                return false;

            seen[(size_t) unit] = true;
        }

        return true;
    }
}
