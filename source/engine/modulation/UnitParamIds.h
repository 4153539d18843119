#pragma once

#include <JuceHeader.h>

// Fills ids with "<unit><index + 1><suffix>" for every suffix, in order: the
// parameter IDs of one numbered modulation unit.
template <size_t numSuffixes>
void buildUnitParamIds (juce::StringArray& ids, const char* unit, int index,
                        const char* const (&suffixes)[numSuffixes])
{
    ids.clear();

    for (const char* suffix : suffixes)
        ids.add (unit + juce::String (index + 1) + suffix);
}
