#include "engine/modulation/MacroParamStore.h"

void buildMacroIds (MacroParamStore& store)
{
    store.ids.clear();

    for (int i = 1; i <= MacroParamStore::numMacros; ++i)
        store.ids.add ("macro" + juce::String (i));
}

bool setMacroParam (MacroParamStore& store, const juce::String& id, float value)
{
    const int position = store.ids.indexOf (id);

    if (position < 0)
        return false;

    store.values[(size_t) position].store (value);
    return true;
}
