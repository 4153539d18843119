/*
 * Builds each band's eight IDs as prefix + "_bandctrl_" + control, in Control enum order, so a
 * position equals the control index.
 */
#include "engine/BandCtrlParamIds.h"

BandCtrlParamIds::BandCtrlParamIds()
{
    const char* bandPrefixes[] { "low", "mid", "high" };
    const char* controls[] { "lim", "mute", "solo", "byp", "in", "wid", "pan", "out" };

    for (size_t band = 0; band < ids.size(); ++band)
        for (auto* control : controls)
            ids[band].add (juce::String (bandPrefixes[band]) + "_bandctrl_" + control);
}
