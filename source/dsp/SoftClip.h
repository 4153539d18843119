#pragma once

#include <cmath>

// Rational tanh-like saturator of the delay, comb and phaser feedback paths:
// odd, slope 1.0043 at 0, 0.7618 at 1, tending to 1.0081 (c / e) for large |x|.
inline float softClipRational (float x)
{
    constexpr float a = 2.4555075f;
    constexpr float b = 0.89322984f;
    constexpr float c = 0.82122666f;
    constexpr float d = 2.4450665f;
    constexpr float e = 0.8146427f;

    // Beyond 1e6 the curve equals its limit to float precision; the clamp only
    // keeps x^4 from overflowing into inf / inf.
    x = x > 1.0e6f ? 1.0e6f : (x < -1.0e6f ? -1.0e6f : x);

    const float ax = std::abs (x);
    const float x2 = x * x;
    return x * (a + a * ax + b * x2 + c * ax * x2) / (d + std::abs (x * (1.0f + e * ax)) * (x2 + d));
}
