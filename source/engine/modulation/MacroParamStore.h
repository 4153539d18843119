#pragma once

#include <JuceHeader.h>

#include <array>
#include <atomic>

// The four macro values (0..1), written by the parameter router on any thread
// and read by the macro engine once per block.
struct MacroParamStore
{
    static constexpr int numMacros = 4;

    MacroParamStore()
    {
        for (auto& v : values)
            v.store (0.0f);
    }

    std::array<std::atomic<float>, numMacros> values;
    juce::StringArray ids;   // "macro1" .. "macro4"
};

void buildMacroIds (MacroParamStore& store);

// Stores the value unchanged at the ID's position; false when the ID is not
// one of the store's.
bool setMacroParam (MacroParamStore& store, const juce::String& id, float value);

// The same store for macro 0-3 known beforehand; false outside.
bool setMacroParamAt (MacroParamStore& store, int position, float value) noexcept;
