#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "dsp/ExpSkew.h"
#include "core/ParamValueTexts.h"

#include <cmath>
#include <functional>
#include <limits>

namespace
{
    struct TextCase
    {
        const char* function;
        std::function<juce::String (float)> toText;
        float value;
        const char* expected;
    };

    juce::String eqLow (float v)   { return logFrequencyText (v, 25.0f, 500.0f); }
    juce::String eqMid (float v)   { return logFrequencyText (v, 220.0f, 5500.01f); }
    juce::String eqHigh (float v)  { return logFrequencyText (v, 1500.0f, 16000.01f); }
}

TEST (ParameterValueText, TextsOfTheHostParameters)
{
    const TextCase cases[] = {
        { "bipolarDbText", bipolarDbText, 0.0f, "-16dB" },
        { "bipolarDbText", bipolarDbText, 0.25f, "-8dB" },
        { "bipolarDbText", bipolarDbText, 0.5f, "0dB" },
        { "bipolarDbText", bipolarDbText, 0.501f, "+0dB" },
        { "bipolarDbText", bipolarDbText, 0.499f, "-0.1dB" },
        { "bipolarDbText", bipolarDbText, 0.75f, "+8dB" },
        { "bipolarDbText", bipolarDbText, 1.0f, "+16dB" },
        { "unipolarDbText", unipolarDbText, 0.0f, "+0dB" },
        { "unipolarDbText", unipolarDbText, 0.5f, "+8dB" },
        { "unipolarDbText", unipolarDbText, 1.0f, "+16dB" },
        { "widthPercentText", widthPercentText, 0.5f, "100%" },
        { "widthPercentText", widthPercentText, 1.0f, "200%" },
        { "percentText", percentText, 0.333f, "33%" },
        { "plainNumberText", plainNumberText, 0.999f, "99" },
        { "panValueToText", panValueToText, 0.5f, "C" },
        { "panValueToText", panValueToText, 0.499f, "L : 0" },
        { "panValueToText", panValueToText, 0.501f, "R : 0" },
        { "panValueToText", panValueToText, 0.0f, "L : 100" },
        { "panValueToText", panValueToText, 0.25f, "L : 50" },
        { "panValueToText", panValueToText, 0.75f, "R : 50" },
        { "panValueToText", panValueToText, 1.0f, "R : 100" },
        { "bipolarPercentToText", bipolarPercentToText, 0.0f, "-100%" },
        { "bipolarPercentToText", bipolarPercentToText, 0.5f, "0%" },
        { "bipolarPercentToText", bipolarPercentToText, 0.501f, "+0%" },
        { "bipolarPercentToText", bipolarPercentToText, 1.0f, "+100%" },
        { "lfoRateText", lfoRateText, 0.0f, "0.01Hz" },
        { "lfoRateText", lfoRateText, 0.5f, "0.447Hz" },
        { "lfoRateText", lfoRateText, 1.0f, "20Hz" },
        { "eq low", eqLow, 0.5f, "111.8Hz" },
        { "eq mid", eqMid, 0.5f, "1100Hz" },
        { "eq mid", eqMid, 1.0f, "5500Hz" },
        { "eq high", eqHigh, 0.5f, "4898.9Hz" },
        { "eq high", eqHigh, 1.0f, "16000Hz" },
        { "envelopeTimeText", envelopeTimeText, 0.0f, "10ms" },
        { "envelopeTimeText", envelopeTimeText, 0.5f, "53.8ms" },
        { "envelopeTimeText", envelopeTimeText, 1.0f, "249.8ms" },
        { "envelopeReleaseTimeText", envelopeReleaseTimeText, 0.0f, "15ms" },
        { "envelopeReleaseTimeText", envelopeReleaseTimeText, 0.5f, "158.4ms" },
        { "emptyText", emptyText, 0.5f, "" },
        { "emptyText", emptyText, -3.0f, "" },
        { "emptyText", emptyText, std::numeric_limits<float>::quiet_NaN(), "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.toText (c.value), juce::String (c.expected)) << c.function << " (" << c.value << ")";
}

TEST (ParameterValueText, NumbersAreShortGeneralFormWithSixDigits)
{
    const std::pair<float, const char*> cases[] = {
        { 8.0f, "8" }, { 53.8f, "53.8" }, { -0.1f, "-0.1" }, { 0.447f, "0.447" },
        { 16000.0f, "16000" }, { 1234.5678f, "1234.57" }, { -0.0f, "0" }, { 0.0f, "0" },
    };

    for (const auto& [value, expected] : cases)
        EXPECT_EQ (formatValueNumber (value), juce::String (expected)) << value;
}

TEST (ParameterValueText, ExpSkew20FollowsTheFastExponential)
{
    EXPECT_EQ (expSkew20 (0.0f), 0.0f);
    EXPECT_NEAR (expSkew20 (0.5f), 0.18274f, 1.0e-5f);
    EXPECT_NEAR (expSkew20 (1.0f), 0.99896f, 1.0e-5f);

    // Within a few millionths of the exact curve in the lower half.
    for (float x = 0.0f; x <= 0.5f; x += 0.0625f)
        EXPECT_NEAR (expSkew20 (x), (std::pow (20.0f, x) - 1.0f) / 19.0f, 1.0e-5f) << x;
}
