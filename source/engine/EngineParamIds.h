#pragma once

#include <JuceHeader.h>

// The engine's parameter ID lists, one per receiving module. Built once and
// only read afterwards.
struct EngineParamIdGroups
{
    juce::StringArray modSourceParamIds;    // LFOs, envelope followers, macros (68)
    juce::StringArray crossoverParamIds;    // 2
    juce::StringArray masterBandParamIds;   // 6
    juce::StringArray allUnitParamIds;      // master FX + the three bands (200)
    juce::StringArray masterFxParamIds;     // 11
    juce::StringArray lowBandParamIds;      // 63 each
    juce::StringArray midBandParamIds;
    juce::StringArray highBandParamIds;

    static EngineParamIdGroups build();

    const juce::StringArray& bandParamIds (int band) const noexcept;
};
