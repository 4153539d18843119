#pragma once

#include <JuceHeader.h>

#include <array>

// The eight LFO waveform pictures, one instance per process behind a
// juce::SharedResourcePointer. Each is an open line in a 100 x 100 box (y
// down, base line at 93) to be stroked, never filled.
class ShapePathLibrary
{
public:
    static constexpr int numWaves = 8;   // "Sin", "Tri", "ExpLog", "Up", "UpC1", "UpDown", "RectUp", "Rnd"

    ShapePathLibrary();

    // A copy of picture i; picture 0 for an index outside the table.
    juce::Path getWavePath (int index) const;

private:
    std::array<juce::Path, numWaves> wavePaths;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShapePathLibrary)
};
