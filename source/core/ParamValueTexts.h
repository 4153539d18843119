#pragma once

#include <JuceHeader.h>
#include "dsp/ExpSkew.h"
#include "text/NumberTexts.h"

// Value-to-text functions of the host parameters (the general ones shared
// with the FX value texts are in text/NumberTexts.h). Each takes the plain value
// (0..1 for every continuous parameter) and floors it to its resolution before
// printing, in single precision: hosts and the editor show these exact texts.

juce::String emptyText (float value);
juce::String bipolarDbText (float value);          // -16dB .. +16dB, "+" above 0.5
juce::String unipolarDbText (float value);         // +0dB .. +16dB
juce::String widthPercentText (float value);       // 0% .. 200%
juce::String panValueToText (float value);         // "L : 100" .. "C" .. "R : 100"
juce::String lfoRateText (float value);            // 0.01Hz .. 20Hz, exponential
juce::String logFrequencyText (float value, float lowHz, float highHz);
juce::String envelopeTimeText (float value);       // envelope follower attack, 10ms .. 249.8ms
juce::String envelopeReleaseTimeText (float value); // envelope follower release, 15ms .. 799.1ms
