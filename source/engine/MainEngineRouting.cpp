#include "engine/MainEngine.h"
#include "fx/FxUnitEng.h"

namespace
{
    using Target = EngineRoute::Target;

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

    for (int band = 0; band < numBands; ++band)
        for (auto& id : idGroups.bandParamIds (band))
            routes.add (id, route (Target::band, band));

    // Modulation sources: eleven IDs per LFO, ten per follower, then the macros.
    for (int i = 0; i < idGroups.modSourceParamIds.size(); ++i)
    {
        const auto& id = idGroups.modSourceParamIds[i];

        if (i < 44)
            routes.add (id, route (Target::lfo, i / 11, i % 11));
        else if (i < 64)
            routes.add (id, route (Target::envelope, (i - 44) / 10, (i - 44) % 10));
        else
            routes.add (id, route (Target::macro, 0, i - 64));
    }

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

        case Target::crossoverLowMid:  crossoverLowMidHz.exchange (ThreeBandCrossover::lowMidHzFromNormalised (value)); break;
        case Target::crossoverMidHigh: crossoverMidHighHz.exchange (ThreeBandCrossover::midHighHzFromNormalised (value)); break;
        case Target::waveformSelect:   waveformSourceIndex.exchange ((int) value); break;

        case Target::masterFxUnit: masterFxUnit->setFxUnitParam (id, value); break;
        case Target::eq:           eqParamStore.setEqParam ((int) r.index, value); break;

        case Target::band:
        case Target::lfo:
        case Target::envelope:
        case Target::macro:
        case Target::masterIgnored:
        case Target::none:
            break;
    }
}
