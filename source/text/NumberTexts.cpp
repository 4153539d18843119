#include "text/NumberTexts.h"

#include <charconv>
#include <cmath>

juce::String formatValueNumber (float value)
{
    // Adding 0 turns a negative zero into "0" rather than "-0".
    const auto number = static_cast<double> (value) + 0.0;
    char text[32];
    const auto result = std::to_chars (text, text + sizeof (text), number, std::chars_format::general, 6);
    return juce::String (text, static_cast<size_t> (result.ptr - text));
}

juce::String percentText (float value)
{
    return formatValueNumber (std::floor (value * 100.0f)) + "%";
}

juce::String plainNumberText (float value)
{
    return formatValueNumber (std::floor (value * 100.0f));
}

juce::String bipolarPercentToText (float value)
{
    const auto percent = std::floor (value * 200.0f - 100.0f);
    return (value > 0.5f ? "+" : "") + formatValueNumber (percent) + "%";
}
