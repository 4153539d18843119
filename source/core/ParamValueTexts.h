#pragma once

#include <JuceHeader.h>
#include "dsp/ExpSkew.h"

// Value-to-text functions of the host parameters. Each takes the plain value
// (0..1 for every continuous parameter) and floors it to its resolution before
// printing, in single precision: hosts and the editor show these exact texts.

// A number in the shortest general form with at most six significant digits,
// independent of the C locale ("8", "53.8", "-0.1", "16000").
juce::String formatValueNumber (float value);

juce::String emptyText (float value);
juce::String bipolarDbText (float value);          // -16dB .. +16dB, "+" above 0.5
juce::String unipolarDbText (float value);         // +0dB .. +16dB
juce::String widthPercentText (float value);       // 0% .. 200%
juce::String percentText (float value);            // 0% .. 100%
juce::String plainNumberText (float value);        // 0 .. 100
juce::String panValueToText (float value);         // "L : 100" .. "C" .. "R : 100"
juce::String bipolarPercentToText (float value);   // -100% .. +100%
juce::String lfoRateText (float value);            // 0.01Hz .. 20Hz, exponential
juce::String logFrequencyText (float value, float lowHz, float highHz);
juce::String envelopeTimeText (float value);       // envelope follower attack, 10ms .. 249.8ms
juce::String envelopeReleaseTimeText (float value); // envelope follower release, 15ms .. 799.1ms
