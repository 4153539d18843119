#include <gtest/gtest.h>

#include "dsp/RoundHalfAway.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
std::uint32_t bitsOf (float x)
{
    std::uint32_t b;
    std::memcpy (&b, &x, sizeof (b));
    return b;
}

bool sameAsStdRound (float y)
{
    const float expected = std::round (y), actual = roundHalfAway (y);
    return bitsOf (expected) == bitsOf (actual) || (std::isnan (expected) && std::isnan (actual));
}
} // namespace

// Halves, the float just below a half, signed zeros, the edge of the whole
// floats, the int range, infinities and NaN.
TEST (RoundHalfAway, MatchesStdRoundBitForBitAtTheEdges)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float cases[] = { 0.0f, -0.0f, 0.5f, -0.5f, 1.5f, -2.5f, 0.49999997f, -0.49999997f, 1.0e-45f, -1.0e-45f,
                            8388607.5f, -8388607.5f, 8388608.0f, 16777217.0f, 2147483648.0f, -3.0e9f, 1.0e38f,
                            inf, -inf, std::numeric_limits<float>::quiet_NaN() };

    for (auto y : cases)
        EXPECT_TRUE (sameAsStdRound (y)) << y;
}

// Every 97th bit pattern, which crosses every exponent of both signs.
TEST (RoundHalfAway, MatchesStdRoundAcrossTheFloats)
{
    std::uint64_t mismatches = 0;
    for (std::uint64_t u = 0; u <= 0xffffffffull; u += 97)
    {
        const auto b = (std::uint32_t) u;
        float y;
        std::memcpy (&y, &b, sizeof (y));
        mismatches += sameAsStdRound (y) ? 0u : 1u;
    }
    EXPECT_EQ (mismatches, 0u);
}
