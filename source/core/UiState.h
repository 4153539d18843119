#pragma once

#include <JuceHeader.h>
#include <array>
#include <utility>

// Editor settings that travel with a preset and the host's project: ten text
// properties of the "uistate" child of the parameter state tree. Lists are
// stored '_'-joined.
namespace QvUiState
{
    inline constexpr const char* treeType = "uistate";
    inline constexpr int numProperties = 10;
    inline constexpr int numLockFlags = 4;     // low, mid, high, master
    inline constexpr int numHideFlags = 5;     // one per FX slot of a band page
    inline constexpr int numOrderEntries = 5;  // one per FX unit of a band

    // (default text, key), in the order the state element writes them.
    using DefaultList = std::array<std::pair<juce::String, juce::String>, numProperties>;
    DefaultList makeDefaults();

    // "fxOrder1".."fxOrder3", "fxHideStates1".., "bandViewPos1".. for band 0-2.
    juce::String fxOrderKey (int band);
    juce::String fxHideStatesKey (int band);
    juce::String bandViewPosKey (int band);
    inline constexpr const char* lockStatesKey = "lockStates";

    // Rebuilds a '_'-joined flag list with token `index` replaced by "1" or "0".
    // Other tokens are copied as they are; an index beyond the tokens leaves
    // the text unchanged.
    juce::String withFlagToken (const juce::String& text, int index, bool flag);

    // Strict readers of a band's order and collapse lists. The text comes from
    // state and preset files, so anything but exactly five entries of the right
    // form returns false and leaves the output untouched.
    // Order: five single digits 0-4, each unit once ("0_3_1_2_4").
    bool parseFxOrder (const juce::String& text, std::array<int, numOrderEntries>& order);
    // Collapse states: five whole non-negative numbers, on when above 0 ("0_1_1_1_1").
    bool parseHideFlags (const juce::String& text, std::array<bool, numHideFlags>& flags);

    // The lock flags of the low, mid and high band and the master, read
    // leniently: each of the first four tokens is on when its leading number
    // is above 0; missing or unreadable ones are off ("1_1" locks low and mid).
    std::array<bool, numLockFlags> readLockFlags (const juce::String& text);
}
