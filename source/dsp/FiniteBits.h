#pragma once

#include <cstdint>
#include <cstring>

// False for an infinity or a NaN. Tested on the exponent bits, so that no
// maths flag can drop the test, and so that loops over a block vectorise.
inline bool isFiniteBits (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return (bits & 0x7f800000u) != 0x7f800000u;
}
