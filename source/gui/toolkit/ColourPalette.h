#pragma once

#include <JuceHeader.h>

#include <array>

// The editor's 21 colours, one instance per process behind a
// juce::SharedResourcePointer<ColourPalette>. Panels read entries by number.
class ColourPalette
{
public:
    static constexpr int numEntries = 21;

    ColourPalette();

    // Entry 0..20; an index outside that range is a programming error and
    // answers entry 0 rather than reading past the table.
    juce::Colour operator[] (int index) const noexcept;
    juce::Colour get (int index) const noexcept { return (*this)[index]; }

private:
    std::array<juce::Colour, numEntries> entries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColourPalette)
};

// A colour with red, green and blue scaled and truncated, alpha kept.
inline juce::Colour scaledRgb (juce::Colour c, float factor)
{
    return juce::Colour ((juce::uint8) (int) ((float) c.getRed() * factor),
                         (juce::uint8) (int) ((float) c.getGreen() * factor),
                         (juce::uint8) (int) ((float) c.getBlue() * factor),
                         c.getAlpha());
}
