#include "core/UiState.h"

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
}
