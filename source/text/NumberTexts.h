#pragma once

#include <JuceHeader.h>

// Number-to-text formatting shared by the host parameters' value texts and the
// FX knobs' value texts. Each text function takes the plain value (0..1) and
// floors it to its resolution before printing, in single precision.

// A number in the shortest general form with at most six significant digits,
// independent of the C locale ("8", "53.8", "-0.1", "16000").
juce::String formatValueNumber (float value);

juce::String percentText (float value);            // 0% .. 100%
juce::String plainNumberText (float value);        // 0 .. 100
juce::String bipolarPercentToText (float value);   // -100% .. +100%
