#include "fx/FxValueTexts.h"

#include "core/ExpSkew.h"
#include "core/ParamValueTexts.h"

#include <cmath>

namespace
{
juce::String number (float value) { return formatValueNumber (value); }

juce::String signedNumber (float value, bool plus)
{
    return (plus ? "+" : "") + number (value);
}

// The tenth-resolution texts floor in single precision: floor (x) * 0.1f.
float tenths (float x) { return std::floor (x) * 0.1f; }
float hundredths (float x) { return std::floor (x) * 0.01f; }
} // namespace

juce::String dashText (float) { return "----"; }

juce::String offsetPercentText (float v)
{
    return signedNumber (std::floor (v * 60.0f - 30.0f), v > 0.5f) + "%";
}

juce::String haasDelayText (float v) { return number (tenths (v * 400.0f)) + "ms"; }

juce::String gainDbText (float v) { return "+" + number (tenths (v * 120.0f)) + "dB"; }

juce::String vowelText (float v)
{
    static const char* const vowels[] = { "A", "a", "ae", "E", "e", "i", "I", "o", "U", "u" };
    const int k = juce::jlimit (0, 9, (int) std::floor (v * 9.999999f));
    return vowels[k];
}

juce::String voiceText (float v)
{
    static const char* const voices[] = { "Men", "Women", "Children" };
    const int k = juce::jlimit (0, 2, (int) std::floor (v * 2.9999f));
    return voices[k];
}

juce::String combDelayText (float v) { return number (tenths (v * 150.0f + 100.0f)) + "ms"; }

juce::String chorusRateText (float v) { return number (hundredths (expSkew20 (v) * 195.6f + 10.0f)) + "Hz"; }

juce::String flangerRateText (float v) { return number (hundredths (expSkew20 (v) * 994.0f + 7.0f)) + "Hz"; }

juce::String phaserRateText (float v) { return number (hundredths (expSkew20 (v) * 996.9f + 5.0f)) + "Hz"; }

juce::String rateHzText (float v) { return number (hundredths (expSkew20 (v) * 2000.9f + 1.0f)) + "Hz"; }

juce::String semitoneText (float v)
{
    return signedNumber (tenths (v * 240.0f - 120.0f), v > 0.5f) + " st";
}

juce::String freqShiftText (float v)
{
    return signedNumber (std::floor (v * 2000.0f - 1000.0f), v > 0.5f) + "Hz";
}

juce::String bitDepthText (float v) { return number (std::floor (std::pow (v, 2.0f) * 14.0f + 2.0f)) + "bit"; }

juce::String thresholdDbText (float v)
{
    return number (tenths (std::pow (v, 0.7f) * 660.0f - 600.0f)) + "dB";
}

juce::String compAttackText (float v) { return number (tenths (expSkew20 (v) * 995.0f + 5.0f)) + "ms"; }

juce::String compReleaseText (float v) { return number (tenths (expSkew20 (v) * 9920.0f + 80.0f)) + "ms"; }

juce::String gateAttackText (float v) { return number (tenths (expSkew20 (v) * 5003.0f + 5.0f)) + "ms"; }

juce::String gateReleaseText (float v) { return number (tenths (expSkew20 (v) * 14868.0f + 150.0f)) + "ms"; }

juce::String preDelayText (float v) { return number (tenths (expSkew20 (v) * 5006.0f)) + "ms"; }
