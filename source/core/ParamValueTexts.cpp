/*
 * Turns plain 0..1 parameter values into the texts hosts and the editor show, flooring each to its
 * resolution before formatValueNumber prints it.
 */
#include "core/ParamValueTexts.h"
#include "dsp/ExpSkew.h"

#include <cmath>

juce::String emptyText (float)
{
    return {};
}

juce::String bipolarDbText (float value)
{
    // Example: 0.75 gives 240 - 160 = 80 tenths, so "+8dB"; 0.49 gives -3.2, floored down to -4,
    // so -0.4dB.
    const auto db = std::floor (value * 320.0f - 160.0f) * 0.1f;
    return (value > 0.5f ? "+" : "") + formatValueNumber (db) + "dB";
}

juce::String unipolarDbText (float value)
{
    const auto db = std::floor (value * 160.0f) * 0.1f;
    return "+" + formatValueNumber (db) + "dB";
}

juce::String widthPercentText (float value)
{
    return formatValueNumber (std::floor (value * 200.0f)) + "%";
}

juce::String panValueToText (float value)
{
    // Example: 0.75 gives 0.25 × 200 = 50, "R : 50"; only exactly 0.5 shows "C".
    if (value > 0.5f)
        return "R : " + formatValueNumber (std::floor ((value - 0.5f) * 200.0f));

    if (value < 0.5f)
        return "L : " + formatValueNumber (std::floor ((0.5f - value) * 200.0f));

    return "C";
}

namespace
{
    float exponentialBetween (float value, float low, float high)
    {
        const auto logLow = std::log (low);
        // Interpolates in the log domain: value 0 gives low, 1 gives high.
        return std::exp (logLow + (std::log (high) - logLow) * value);
    }
}

juce::String lfoRateText (float value)
{
    const auto hz = exponentialBetween (value, 0.01f, 20.0f);
    return formatValueNumber (std::floor (hz * 1000.0f) * 0.001f) + "Hz";
}

juce::String logFrequencyText (float value, float lowHz, float highHz)
{
    // Results below 20 Hz are shown as 20 Hz.
    const auto hz = juce::jmax (exponentialBetween (value, lowHz, highHz), 20.0f);
    return formatValueNumber (std::floor (hz * 10.0f) * 0.1f) + "Hz";
}

juce::String envelopeTimeText (float value)
{
    // An expSkew20 result of 0 gives 10 ms; the result scales 240.1 ms above that.
    const auto ms = (expSkew20 (value) * 0.2401f + 0.01f) * 1000.0f;
    return formatValueNumber (std::floor (ms * 10.0f) * 0.1f) + "ms";
}

juce::String envelopeReleaseTimeText (float value)
{
    // The envelope follower's own release mapping, 15 ms to about 0.8 s.
    const auto ms = (expSkew20 (value) * 0.785f + 0.015f) * 1000.0f;
    return formatValueNumber (std::floor (ms * 10.0f) * 0.1f) + "ms";
}
