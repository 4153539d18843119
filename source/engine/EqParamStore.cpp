#include "engine/EqParamStore.h"

void EqParamStore::buildEqIds()
{
    ids = { "eq_low_freq", "eq_low_gain", "eq_mid_freq", "eq_mid_gain",
            "eq_high_freq", "eq_high_gain", "eq_onoff" };
}

void EqParamStore::setEqParam (int position, float value) noexcept
{
    switch (position)
    {
        case lowFreqPos:  lowFreq.exchange (value);  break;
        case lowGainPos:  lowGain.exchange (value);  break;
        case midFreqPos:  midFreq.exchange (value);  break;
        case midGainPos:  midGain.exchange (value);  break;
        case highFreqPos: highFreq.exchange (value); break;
        case highGainPos: highGain.exchange (value); break;
        case onPos:       on.exchange (value > 0.0f); break;
        default: break;
    }
}

bool EqParamStore::setEqParam (const juce::String& id, float value) noexcept
{
    const int position = ids.indexOf (id);

    if (position < 0)
        return false;

    setEqParam (position, value);
    return true;
}
