#pragma once

#include <JuceHeader.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// A render cut down to what a tolerance check needs: per channel its mean
// square, its peak and evenly spaced samples. Kept in text files as lines of
// "<key> : <values>", the values to nine digits (a float round-trips), so a change that
// only moves the last bits of a float can be told from a change of sound.
namespace rendersummary
{
inline std::vector<double> summarise (const juce::AudioBuffer<float>& out, int valuesPerChannel)
{
    std::vector<double> values;
    const int n = out.getNumSamples();

    for (int ch = 0; ch < out.getNumChannels(); ++ch)
    {
        double energy = 0.0, peak = 0.0;
        for (int i = 0; i < n; ++i)
        {
            const auto x = (double) out.getSample (ch, i);
            energy += x * x;
            peak = std::max (peak, std::abs (x));
        }

        values.push_back (n > 0 ? energy / n : 0.0);
        values.push_back (peak);

        // The small odd offsets keep the picks off any period of the block pattern.
        for (int k = 0; k < valuesPerChannel && n > 0; ++k)
            values.push_back ((double) out.getSample (ch, juce::jmin (n - 1, (int) ((juce::int64) n * k / valuesPerChannel) + k % 7)));
    }

    return values;
}

inline std::string formatLine (const std::string& key, const std::vector<double>& values)
{
    std::string line = key + " :";
    char number[40];
    for (auto v : values)
    {
        std::snprintf (number, sizeof (number), " %.9g", v);
        line += number;
    }
    return line;
}

// Lines keyed by the text before " : "; lines starting with '#' are comments.
inline std::map<std::string, std::vector<double>> readFile (const juce::File& file)
{
    std::map<std::string, std::vector<double>> summaries;
    juce::StringArray lines;
    file.readLines (lines);

    for (const auto& line : lines)
    {
        const auto split = line.indexOf (" : ");
        if (line.startsWith ("#") || split < 0)
            continue;

        std::vector<double> values;
        for (const auto& token : juce::StringArray::fromTokens (line.substring (split + 3), " ", ""))
            if (token.isNotEmpty())
                values.push_back (token.getDoubleValue());

        summaries[line.substring (0, split).toStdString()] = std::move (values);
    }

    return summaries;
}

inline bool writeFile (const juce::File& file, const juce::String& header,
                       const std::vector<std::pair<std::string, std::vector<double>>>& summaries)
{
    juce::String text (header);
    for (const auto& [key, values] : summaries)
        text << formatLine (key, values) << "\n";
    return file.replaceWithText (text, false, false, "\n");
}

// Largest absolute difference and where it is; a length mismatch counts as infinite.
struct Deviation
{
    double largest = 0.0;
    size_t index = 0;
};

inline Deviation compare (const std::vector<double>& expected, const std::vector<double>& actual)
{
    Deviation d;
    if (expected.size() != actual.size())
        return { HUGE_VAL, 0 };

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto diff = std::abs (expected[i] - actual[i]);
        if (! (diff <= d.largest)) // NaN counts as the largest
        {
            d.largest = std::isnan (diff) ? HUGE_VAL : diff;
            d.index = i;
        }
    }
    return d;
}
} // namespace rendersummary
