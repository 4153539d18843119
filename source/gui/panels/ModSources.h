#pragma once

#include <JuceHeader.h>

// The ten modulation sources as the editor names them. A source parameter holds
// 0 (none) or 1-10; the drag items send the description of their source.
namespace modsources
{
    constexpr int numSources = 10;

    // Index = source value - 1.
    inline const juce::StringArray& dragDescriptions()
    {
        static const juce::StringArray names { "lfo1", "lfo2", "lfo3", "lfo4", "env1", "env2",
                                               "macro1", "macro2", "macro3", "macro4" };
        return names;
    }

    // Index = source value.
    inline const juce::StringArray& captions()
    {
        static const juce::StringArray names { "-", "L1", "L2", "L3", "L4", "E1", "E2", "M1", "M2", "M3", "M4" };
        return names;
    }

    // Index = source value; the menu item id is the value + 1.
    inline const juce::StringArray& menuNames()
    {
        static const juce::StringArray names { "None", "LFO 1", "LFO 2", "LFO 3", "LFO 4", "EnvF 1", "EnvF 2",
                                               "Macro 1", "Macro 2", "Macro 3", "Macro 4" };
        return names;
    }

    // Palette entry of a source's family: 14 none, 15 LFO, 16 envelope follower, 17 macro.
    inline int paletteEntryForSource (int source) noexcept
    {
        if (source >= 1 && source <= 4)  return 15;
        if (source == 5 || source == 6)  return 16;
        if (source >= 7 && source <= 10) return 17;
        return 14;
    }

    // The same by position 0-9 in the row of sources (LFO 1 ... Macro 4).
    inline int paletteEntryForPosition (int position) noexcept { return paletteEntryForSource (position + 1); }
}
