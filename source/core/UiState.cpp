#include "core/UiState.h"
#include "text/NumberReading.h"

namespace QvUiState
{
    DefaultList makeDefaults()
    {
        return { { { "0_1_2_3_4", "fxOrder1" },
                   { "0_1_2_3_4", "fxOrder2" },
                   { "0_1_2_3_4", "fxOrder3" },
                   { "0_1_1_1_1", "fxHideStates1" },
                   { "0_1_1_1_1", "fxHideStates2" },
                   { "0_1_1_1_1", "fxHideStates3" },
                   { "0.f", "bandViewPos1" },
                   { "0.f", "bandViewPos2" },
                   { "0.f", "bandViewPos3" },
                   { "0_0_0_0", lockStatesKey } } };
    }

    juce::String fxOrderKey (int band)        { return "fxOrder" + juce::String (band + 1); }
    juce::String fxHideStatesKey (int band)   { return "fxHideStates" + juce::String (band + 1); }
    juce::String bandViewPosKey (int band)    { return "bandViewPos" + juce::String (band + 1); }

    juce::String withFlagToken (const juce::String& text, int index, bool flag)
    {
        juce::StringArray tokens;
        tokens.addTokens (text, "_", "\"");

        if (index < 0 || index >= tokens.size())
            return text;

        tokens.set (index, flag ? "1" : "0");
        return tokens.joinIntoString ("_");
    }

    bool parseFxOrder (const juce::String& text, std::array<int, numOrderEntries>& order)
    {
        juce::StringArray tokens;
        tokens.addTokens (text, "_", "");
        if (tokens.size() != numOrderEntries)
            return false;

        std::array<int, numOrderEntries> parsed {};
        std::array<bool, numOrderEntries> seen {};

        for (int i = 0; i < numOrderEntries; ++i)
        {
            const auto& token = tokens[i];
            if (token.length() != 1 || ! token.containsOnly ("01234"))
                return false;

            const auto unit = readLeadingInteger (token);
            if (seen[(size_t) unit])
                return false;

            seen[(size_t) unit] = true;
            parsed[(size_t) i] = unit;
        }

        order = parsed;
        return true;
    }

    bool parseHideFlags (const juce::String& text, std::array<bool, numHideFlags>& flags)
    {
        juce::StringArray tokens;
        tokens.addTokens (text, "_", "");
        if (tokens.size() != numHideFlags)
            return false;

        std::array<bool, numHideFlags> parsed {};

        for (int i = 0; i < numHideFlags; ++i)
        {
            // Nine digits at most keep the value inside an int.
            const auto& token = tokens[i];
            if (token.isEmpty() || token.length() > 9 || ! token.containsOnly ("0123456789"))
                return false;

            parsed[(size_t) i] = readLeadingInteger (token) > 0;
        }

        flags = parsed;
        return true;
    }

    std::array<bool, numLockFlags> readLockFlags (const juce::String& text)
    {
        std::array<bool, numLockFlags> flags {};
        juce::StringArray tokens;
        tokens.addTokens (text, "_", "\"");

        for (int k = 0; k < numLockFlags && k < tokens.size(); ++k)
            flags[(size_t) k] = readLeadingInteger (tokens[k]) > 0;

        return flags;
    }
}
