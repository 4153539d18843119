#pragma once

#include <JuceHeader.h>
#include <cmath>

// The exponential skew curve (20^x - 1) / 19, with the power taken by the
// framework's fourth-order Pade exp, in single precision. Value texts and the
// modules' time and rate mappings share it, so their readings agree; because of
// the approximation expSkew20 (1) is 0.99896, not 1.
inline float expSkew20 (float x) noexcept
{
    const auto a = x * std::log (20.0f);
    return (juce::dsp::FastMathApproximations::exp (a) - 1.0f) / 19.0f;
}

// low x (high / low)^v, taken through the logarithms: the exponential map of a
// normalised knob onto [low, high] that the frequencies and rates share.
inline float expInterpolate (float low, float high, float v) noexcept
{
    const float lnLow = std::log (low);
    return std::exp (lnLow + (std::log (high) - lnLow) * v);
}
