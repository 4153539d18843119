#include "engine/modulation/MacroParamStore.h"

void buildMacroIds (MacroParamStore& store)
{
    store.ids.clear();

    for (int i = 1; i <= MacroParamStore::numMacros; ++i)
        store.ids.add ("macro" + juce::String (i));
}

bool setMacroParam (MacroParamStore& store, const juce::String& id, float value)
{
    return setMacroParamAt (store, store.ids.indexOf (id), value);
}

bool setMacroParamAt (MacroParamStore& store, int position, float value) noexcept
{
    if (! juce::isPositiveAndBelow (position, MacroParamStore::numMacros))
        return false;

    store.values[(size_t) position].store (value);
    return true;
}
