/*
 * Sweeps the text shown for every processor parameter across 2001 evenly spaced values. Each text
 * is compared with a reference built from printf formatting and its own exponential curve.
 * referenceRules maps parameter IDs to text functions built from the small formatters above, and
 * any parameter missing from the map must show an empty text. A second test only feeds non-finite
 * and huge values to getText and requires each call to return.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/PluginProcessor.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <string>

// Every value text the host can ask for, over a fine grid of values, against a
// reference written from the text rules alone (printf formatting, its own skew).
namespace
{
    // Formats with %.6g, so trailing zeros vanish (16.0 prints as 16). A negative zero would print
    // as -0, so it is mapped to 0.
    std::string number (float x)
    {
        char text[64];
        std::snprintf (text, sizeof (text), "%.6g", (double) x);
        return std::string (text) == "-0" ? "0" : text;
    }

    // A rational approximation of exp(a) with a = x·ln 20, so e runs from 1 at x = 0 to just under
    // 20 at x = 1. Then (e − 1)/19 rescales that to about 0..1, with a curve that rises slowly at
    // first.
    float referenceSkew (float x)
    {
        const float a = x * std::log (20.0f);
        const float e = (1680.0f + a * (840.0f + a * (180.0f + a * (20.0f + a))))
                      / (1680.0f + a * (-840.0f + a * (180.0f + a * (-20.0f + a))));
        return (e - 1.0f) / 19.0f;
    }

    // Exponential interpolation from lo at v = 0 to hi at v = 1. At v = 0.5 it gives the geometric
    // mean, so 0.01 and 20 give about 0.447.
    float expBetween (float v, float lo, float hi)
    {
        return std::exp (std::log (lo) + (std::log (hi) - std::log (lo)) * v);
    }

    // At v = 0, floor(−160)·0.1 gives "-16dB". At v = 0.5 the reading is "0dB" with no sign,
    // because the plus is added only above 0.5. At v = 1 it is "+16dB".
    std::string bipolarDb (float v)   { return (v > 0.5f ? "+" : "") + number (std::floor (v * 320.0f - 160.0f) * 0.1f) + "dB"; }
    std::string unipolarDb (float v)  { return "+" + number (std::floor (v * 160.0f) * 0.1f) + "dB"; }
    std::string width (float v)       { return number (std::floor (v * 200.0f)) + "%"; }
    std::string percent (float v)     { return number (std::floor (v * 100.0f)) + "%"; }
    std::string plain (float v)       { return number (std::floor (v * 100.0f)); }
    std::string bipolarPercent (float v) { return (v > 0.5f ? "+" : "") + number (std::floor (v * 200.0f - 100.0f)) + "%"; }
    std::string lfoRate (float v)     { return number (std::floor (expBetween (v, 0.01f, 20.0f) * 1000.0f) * 0.001f) + "Hz"; }
    // Adds up to 240.1 ms to 10 ms and floors to 0.1 ms. v = 0 reads 10ms, and v = 1 reads 249.8ms
    // because the skew there is about 0.99895, not 1.
    std::string attack (float v)      { return number (std::floor ((referenceSkew (v) * 0.2401f + 0.01f) * 1000.0f * 10.0f) * 0.1f) + "ms"; }
    std::string release (float v)     { return number (std::floor ((referenceSkew (v) * 0.785f + 0.015f) * 1000.0f * 10.0f) * 0.1f) + "ms"; }

    // Exactly 0.5 reads C. Either side shows the distance from centre scaled to 100, so 0.25 reads
    // L : 50.
    std::string pan (float v)
    {
        if (v > 0.5f) return "R : " + number (std::floor ((v - 0.5f) * 200.0f));
        if (v < 0.5f) return "L : " + number (std::floor ((0.5f - v) * 200.0f));
        return "C";
    }

    std::function<std::string (float)> frequency (float lo, float hi)
    {
        // Floored to 0.1 Hz, with readings held at 20 Hz or more.
        return [lo, hi] (float v) { return number (std::floor (std::max (expBetween (v, lo, hi), 20.0f) * 10.0f) * 0.1f) + "Hz"; };
    }

    // The text rule of every parameter that has one; all others show nothing.
    std::map<juce::String, std::function<std::string (float)>> referenceRules()
    {
        std::map<juce::String, std::function<std::string (float)>> rules;

        // Only these four band controls get a rule; mute, solo and bypass must show an empty text.
        for (juce::String band : { "low_", "mid_", "high_" })
        {
            rules[band + "bandctrl_in"] = bipolarDb;
            rules[band + "bandctrl_out"] = bipolarDb;
            rules[band + "bandctrl_wid"] = width;
            rules[band + "bandctrl_pan"] = pan;
        }

        rules["master_bandctrl_in"] = bipolarDb;
        rules["master_bandctrl_out"] = bipolarDb;
        rules["master_bandctrl_pan"] = pan;
        rules["eq_low_gain"] = bipolarDb;
        rules["eq_mid_gain"] = bipolarDb;
        rules["eq_high_gain"] = bipolarDb;
        rules["eq_low_freq"] = frequency (25.0f, 500.0f);
        rules["eq_mid_freq"] = frequency (220.0f, 5500.01f);
        rules["eq_high_freq"] = frequency (1500.0f, 16000.01f);

        for (int n = 1; n <= 4; ++n)
        {
            const auto p = "lfo_unit" + juce::String (n) + "_";
            rules[p + "rate"] = lfoRate;
            rules[p + "offst"] = bipolarPercent;

            for (auto* s : { "ph", "jit", "wid", "smth" })
                rules[p + s] = percent;
        }

        // Both followers read alike; the release shows its own time mapping.
        for (int n = 1; n <= 2; ++n)
        {
            // Delay has no rule here, so its text must stay empty at every value.
            const auto p = "env_unit" + juce::String (n) + "_";
            rules[p + "hp"] = plain;
            rules[p + "lp"] = plain;
            rules[p + "amp"] = plain;
            rules[p + "atk"] = attack;
            rules[p + "rel"] = release;
            rules[p + "gain"] = unipolarDb;
            rules[p + "smth"] = percent;
        }

        return rules;
    }
}

TEST (ParameterTextSweep, EveryHostTextFollowsItsRuleOverTheWholeRange)
{
    QvkorvelAudioProcessor processor;
    const auto rules = referenceRules();
    int textedParameters = 0;

    for (auto* param : processor.getParameters())
    {
        // Each parameter must be ranged, since paramID and the normalised getText are read through
        // that type.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
        ASSERT_NE (ranged, nullptr);

        // IDs absent from the map get an empty expected text at every grid point.
        const auto rule = rules.find (ranged->paramID);
        textedParameters += rule != rules.end() ? 1 : 0;
        int mismatches = 0;

        // Steps of 0.0005 from 0 to 1 inclusive. The loop stops after three mismatches, so one
        // broken rule reports a few values instead of 2001.
        for (int k = 0; k <= 2000 && mismatches < 3; ++k)
        {
            const auto v = (float) k / 2000.0f;
            const auto expected = rule != rules.end() ? rule->second (v) : std::string();
            const auto actual = ranged->getText (v, 0).toStdString();

            if (actual != expected)
            {
                ++mismatches;
                ADD_FAILURE() << ranged->paramID << " at " << v << ": \"" << actual << "\", expected \"" << expected << "\"";
            }
        }
    }

    // Equal counts show that each rule's ID matched a processor parameter, provided no ID repeats.
    EXPECT_EQ (textedParameters, (int) rules.size());
}

TEST (ParameterTextSweep, NonFiniteValuesGiveATextWithoutCrashing)
{
    QvkorvelAudioProcessor processor;
    const float oddValues[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(), -1.0e30f, 1.0e30f };

    // The texts are thrown away; the test passes as long as each call returns.
    for (auto* param : processor.getParameters())
        for (auto v : oddValues)
            (void) param->getText (v, 0);
}
