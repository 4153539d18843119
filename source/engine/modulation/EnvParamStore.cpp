/*
 * Maps the ten ID suffixes to the store's atomics. buildEnvUnitIds fills ids in suffix order, and
 * setEnvParam looks up an ID's position in that list to pick the field to store.
 */
#include "engine/modulation/EnvParamStore.h"

#include "engine/modulation/UnitParamIds.h"

namespace
{
const char* const envIdSuffixes[] = {
    "_hp", "_lp", "_atk", "_rel", "_gain", "_smth", "_amp", "_delay", "_inv", "_sc"
};
} // namespace

void buildEnvUnitIds (EnvParamStore& store, int index)
{
    buildUnitParamIds (store.ids, "env_unit", index, envIdSuffixes);
}

bool setEnvParam (EnvParamStore& store, const juce::String& id, float value)
{
    return setEnvParamAt (store, store.ids.indexOf (id), value);
}

bool setEnvParamAt (EnvParamStore& store, int position, float value) noexcept
{
    // Positions follow the suffix order. An unknown ID gives indexOf -1, which lands in default. A
    // flag becomes true only for values above 0, so 0.5 stores true.
    switch (position)
    {
        case 0: store.highPass.store (value); break;
        case 1: store.lowPass.store (value); break;
        case 2: store.attack.store (value); break;
        case 3: store.release.store (value); break;
        case 4: store.gain.store (value); break;
        case 5: store.smoothing.store (value); break;
        case 6: store.amp.store (value); break;
        case 7: store.delay.store (value); break;
        case 8: store.invert.store (value > 0.0f); break;
        case 9: store.sidechain.store (value > 0.0f); break;
        default: return false;
    }

    // changed is set only after a store succeeds.
    store.changed.store (true);
    return true;
}
