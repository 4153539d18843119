/*
 * Turns each parameter ID into a route (a target, a group and an index) once, at construction, and
 * then hands each value sent by ID to the module that route names. buildParameterIdGroups fills
 * the lookup that setParameterById reads, so it must run after the bands, the units and the
 * modulation stores exist, as the constructor orders it. Values land in atomics, the master
 * section or the stores, for the audio thread to read at its next block. A route whose target is
 * none or masterIgnored changes nothing.
 */
#include "engine/MainEngine.h"
#include "engine/BandEngine.h"
#include "fx/FxUnitEng.h"

namespace
{
    using Target = EngineRoute::Target;

    // group and index are cut to 16 bits; a route that needs neither leaves both at 0.
    EngineRoute route (Target target, int group = 0, int index = 0)
    {
        return { target, (std::int16_t) group, (std::int16_t) index };
    }

}

// Builds the ID lists and, from them, the lookup that setParameterById uses.
// Lists are added in routing order; an ID keeps the first route it gets.
void QvKORVEL_MainEngine::buildParameterIdGroups()
{
    idGroups = EngineParamIdGroups::build();

    for (auto& id : idGroups.masterFxParamIds)
        routes.add (id, route (Target::masterFxUnit));

    // A band list holds the band's eight controls, then eleven IDs per unit.
    for (int band = 0; band < numBands; ++band)
    {
        const auto& ids = idGroups.bandParamIds (band);

        for (int i = 0; i < ids.size(); ++i)
        {
            // Past the band controls, eleven IDs share one unit: with eight controls, i from 8 to
            // 18 gives unit 0, 19 to 29 unit 1, and i = 30 gives (30 - 8) / 11 = 2.
            if (i < BandCtrlParamIds::numControls)
                routes.add (ids[i], route (Target::bandControl, band, i));
            else
                routes.add (ids[i], route (Target::bandUnit, band, (i - BandCtrlParamIds::numControls) / 11));
        }
    }

    // Each modulation source store answers for the IDs of its own list, at their positions there.
    for (int i = 0; i < numLfos; ++i)
        buildLfoUnitIds (lfoParamStores[(size_t) i], i);

    for (int i = 0; i < numEnvFollowers; ++i)
        buildEnvUnitIds (envParamStores[(size_t) i], i);

    buildMacroIds (macroParamStore);

    for (auto& id : idGroups.modSourceParamIds)
    {
        // The position is where the ID sits in that store's own list, which setLfoParamAt later
        // uses as its index.
        for (int i = 0; i < numLfos; ++i)
            if (const auto position = lfoParamStores[(size_t) i].ids.indexOf (id); position >= 0)
                routes.add (id, route (Target::lfo, i, position));

        for (int i = 0; i < numEnvFollowers; ++i)
            if (const auto position = envParamStores[(size_t) i].ids.indexOf (id); position >= 0)
                routes.add (id, route (Target::envelope, i, position));

        if (const auto position = macroParamStore.ids.indexOf (id); position >= 0)
            routes.add (id, route (Target::macro, 0, position));
    }

    // Mute and bypass are known IDs but go to masterIgnored, so setting them here has no effect.
    routes.add ("master_bandctrl_lim", route (Target::masterLimiter));
    routes.add ("master_bandctrl_mute", route (Target::masterIgnored));
    routes.add ("master_bandctrl_byp", route (Target::masterIgnored));
    routes.add ("master_bandctrl_in", route (Target::masterIn));
    routes.add ("master_bandctrl_pan", route (Target::masterPan));
    routes.add ("master_bandctrl_out", route (Target::masterOut));

    eqParamStore.buildEqIds();

    for (int i = 0; i < eqParamStore.ids.size(); ++i)
        routes.add (eqParamStore.ids[i], route (Target::eq, 0, i));

    routes.add ("xover_lowmid", route (Target::crossoverLowMid));
    routes.add ("xover_midhigh", route (Target::crossoverMidHigh));
    routes.add ("mod_wndwsel", route (Target::waveformSelect));
}

void QvKORVEL_MainEngine::setParameterById (const juce::String& id, float value)
{
    const auto r = routes.find (id);

    switch (r.target)
    {
        case Target::masterLimiter:
        {
            // Any value above 0 turns the limiter on; 0 or below turns it off. latencyChanged is
            // raised on every write, even one that does not change the state.
            const bool on = value > 0.0f;
            limiterOn.exchange (on);
            latencyChanged.exchange (true);

            if (! on)
                limiterResetRequest.exchange (true);   // the next block clears the look-ahead once
            break;
        }

        case Target::masterIn:   master.setInValue (value); break;
        case Target::masterPan:  master.setPanValue (value); break;
        case Target::masterOut:  master.setOutValue (value); break;

        // The normalised value becomes Hz here, so the audio thread only loads the frequencies
        // once per block.
        case Target::crossoverLowMid:  crossoverLowMidHz.exchange (ThreeBandCrossover::lowMidHzFromNormalised (value)); break;
        case Target::crossoverMidHigh: crossoverMidHighHz.exchange (ThreeBandCrossover::midHighHzFromNormalised (value)); break;
        // The cast truncates, so 2.9 selects source 2; feedWaveform feeds only indices 0 to 5 and
        // stops the feed for any other.
        case Target::waveformSelect:   waveformSourceIndex.exchange ((int) value); break;

        case Target::masterFxUnit: masterFxUnit->setFxUnitParam (id, value); break;
        case Target::eq:           eqParamStore.setEqParam ((int) r.index, value); break;

        // group is the band and index the control or unit number computed when the routes were
        // built.
        case Target::bandControl:  bands[(size_t) r.group]->setBandControl (r.index, value); break;
        case Target::bandUnit:     bands[(size_t) r.group]->getUnit (r.index).setFxUnitParam (id, value); break;
        case Target::lfo:          setLfoParamAt (lfoParamStores[(size_t) r.group], r.index, value); break;
        case Target::envelope:     setEnvParamAt (envParamStores[(size_t) r.group], r.index, value); break;
        case Target::macro:        setMacroParamAt (macroParamStore, r.index, value); break;

        case Target::masterIgnored:
        case Target::none:
            break;
    }
}
