/*
 * Spells the pieces of parameter IDs from the layout constants, which callers join with control
 * suffixes into whole IDs.
 */
#include "core/ParameterLayout.h"

namespace QvParamLayout
{
    juce::String bandControlPrefix (int band)
    {
        // band must be 0-2; it indexes bandPrefixes directly.
        return juce::String (bandPrefixes[band]) + "bandctrl_";
    }

    juce::String unitPrefix (int band, int unit)
    {
        return juce::String (bandPrefixes[band]) + "unit" + juce::String (unit + 1) + "_";
    }

    juce::String unitControlSuffix (int offset)
    {
        if (offset == unitOnOffOffset)
            return "onoff";

        if (offset == unitFxTypeOffset)
            return "fxtype";

        // Example: offset 4 gives "knob3".
        if (offset >= unitFirstKnobOffset && offset < unitFirstKnobOffset + numKnobs)
            return "knob" + juce::String (offset - unitFirstKnobOffset + 1);

        if (offset >= unitFirstButtonOffset && offset < unitFirstButtonOffset + numButtons)
            return "button" + juce::String (offset - unitFirstButtonOffset + 1);

        if (offset == unitSliderOffset)
            return "slider";

        const auto modSlots = numModControls * numModSlots;
        const bool isSource = offset >= unitFirstModSrcOffset && offset < unitFirstModSrcOffset + modSlots;
        const bool isDepth = offset >= unitFirstModDepOffset && offset < unitFirstModDepOffset + modSlots;

        // Offsets outside every range, such as 31, give an empty suffix.
        if (! isSource && ! isDepth)
            return {};

        // Pairs run control-major: offset 11 gives "modsrc11", and offset 24 is depth index 3, so
        // control 2, slot 2, "moddep22".
        const auto slotIndex = offset - (isSource ? unitFirstModSrcOffset : unitFirstModDepOffset);
        const auto control = slotIndex / numModSlots + 1;
        const auto slot = slotIndex % numModSlots + 1;
        return (isSource ? "modsrc" : "moddep") + juce::String (control) + juce::String (slot);
    }

    juce::String lfoPrefix (int lfo)
    {
        return "lfo_unit" + juce::String (lfo + 1) + "_";
    }

    juce::String envPrefix (int env)
    {
        return "env_unit" + juce::String (env + 1) + "_";
    }
}
