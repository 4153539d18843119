#pragma once

#include <JuceHeader.h>
#include "gui/toolkit/GuiBase.h"

#include <array>
#include <vector>

// Ten level bars, LFO 1-4, envelope followers 1-2, macros 1-4, each filled from
// its left edge by the source's latest level (0-1). Follows the processor's ten
// display values, which the engine updates about every 40 ms.
class modSigAnimationComp : public QvKORVEL_GuiBase
{
public:
    static constexpr int numSources = 10;

    explicit modSigAnimationComp (std::array<juce::Value, numSources>& sourceValues);
    ~modSigAnimationComp() override;

    void valueChanged (juce::Value&) override;
    void resized() override;
    void paint (juce::Graphics&) override;

    // Message thread: rebuilds the bars from the current levels.
    void computeBars();

    const std::vector<juce::Path>& getBarPaths() const noexcept { return barPaths; }

    juce::Array<juce::Rectangle<float>> barAreas;
    std::vector<juce::Path> barPaths;
    std::array<juce::Value, numSources> levels;
    std::array<juce::Colour, numSources> barColours;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (modSigAnimationComp)
};
