#include "engine/EngineParamIds.h"

namespace
{
    const char* const lfoSuffixes[] = { "_wave", "_rate", "_sync", "_ph", "_inv", "_offst",
                                        "_jit", "_squ", "_sat", "_wid", "_smth" };
    const char* const envSuffixes[] = { "_hp", "_lp", "_atk", "_rel", "_gain", "_smth",
                                        "_amp", "_delay", "_inv", "_sc" };
    const char* const bandCtrlSuffixes[] = { "lim", "mute", "solo", "byp", "in", "wid", "pan", "out" };

    // The eleven controls of an FX unit that the unit itself receives.
    void addUnitIds (juce::StringArray& ids, const juce::String& prefix)
    {
        ids.add (prefix + "onoff");
        ids.add (prefix + "fxtype");
        ids.add (prefix + "slider");

        for (int k = 1; k <= 4; ++k)
        {
            ids.add (prefix + "knob" + juce::String (k));
            ids.add (prefix + "button" + juce::String (k));
        }
    }

    juce::StringArray buildBandIds (const juce::String& bandPrefix)
    {
        juce::StringArray ids;

        for (auto* suffix : bandCtrlSuffixes)
            ids.add (bandPrefix + "bandctrl_" + suffix);

        for (int unit = 1; unit <= 5; ++unit)
            addUnitIds (ids, bandPrefix + "unit" + juce::String (unit) + "_");

        return ids;
    }
}

EngineParamIdGroups EngineParamIdGroups::build()
{
    EngineParamIdGroups g;

    for (int n = 1; n <= 4; ++n)
        for (auto* suffix : lfoSuffixes)
            g.modSourceParamIds.add ("lfo_unit" + juce::String (n) + suffix);

    for (int n = 1; n <= 2; ++n)
        for (auto* suffix : envSuffixes)
            g.modSourceParamIds.add ("env_unit" + juce::String (n) + suffix);

    for (int n = 1; n <= 4; ++n)
        g.modSourceParamIds.add ("macro" + juce::String (n));

    g.crossoverParamIds.addArray ({ "xover_lowmid", "xover_midhigh" });

    for (auto* suffix : { "lim", "mute", "byp", "in", "pan", "out" })
        g.masterBandParamIds.add (juce::String ("master_bandctrl_") + suffix);

    addUnitIds (g.masterFxParamIds, "master_fx_");
    g.lowBandParamIds = buildBandIds ("low_");
    g.midBandParamIds = buildBandIds ("mid_");
    g.highBandParamIds = buildBandIds ("high_");

    g.allUnitParamIds.addArray (g.masterFxParamIds);
    g.allUnitParamIds.addArray (g.lowBandParamIds);
    g.allUnitParamIds.addArray (g.midBandParamIds);
    g.allUnitParamIds.addArray (g.highBandParamIds);
    return g;
}

const juce::StringArray& EngineParamIdGroups::bandParamIds (int band) const noexcept
{
    return band == 0 ? lowBandParamIds : (band == 1 ? midBandParamIds : highBandParamIds);
}
