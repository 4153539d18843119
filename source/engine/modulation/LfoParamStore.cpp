#include "engine/modulation/LfoParamStore.h"

#include "engine/modulation/UnitParamIds.h"

namespace
{
const char* const lfoIdSuffixes[] = {
    "_wave", "_rate", "_sync", "_ph", "_inv", "_offst", "_jit", "_squ", "_sat", "_wid", "_smth"
};
} // namespace

void buildLfoUnitIds (LfoParamStore& store, int index)
{
    buildUnitParamIds (store.ids, "lfo_unit", index, lfoIdSuffixes);
}

bool setLfoParam (LfoParamStore& store, const juce::String& id, float value)
{
    return setLfoParamAt (store, store.ids.indexOf (id), value);
}

bool setLfoParamAt (LfoParamStore& store, int position, float value) noexcept
{
    switch (position)
    {
        case 0:
            // Wave selector: whole numbers 0..7; anything else falls back to the first wave.
            store.wave.store ((value >= 0.0f && value < (float) lfoWaveCount) ? (int) value : 0);
            return true;
        case 1:  store.rate.store (value); store.changed.store (true); return true;
        case 2:  store.sync.store (value > 0.0f); store.changed.store (true); return true;
        case 3:  store.startPhase.store (value); return true;
        case 4:  store.invert.store (value > 0.0f); return true;
        case 5:  store.offset.store ((value - 0.5f) * 2.0f); return true;
        case 6:  store.jitter.store (value); return true;
        case 7:  store.square.store (value > 0.0f); return true;
        case 8:  store.saturate.store (value > 0.0f); return true;
        case 9:  store.width.store (value); return true;
        case 10: store.smoothing.store (value); return true;
        default: return false;
    }
}
