#include "fx/ModSlotTable.h"

#include "fx/ModSourceChannel.h"

namespace
{
const char* const slotIdSuffixes[] = {
    "moddep11", "moddep12", "moddep21", "moddep22", "moddep31",
    "moddep32", "moddep41", "moddep42", "moddep51", "moddep52",
    "modsrc11", "modsrc12", "modsrc21", "modsrc22", "modsrc31",
    "modsrc32", "modsrc41", "modsrc42", "modsrc51", "modsrc52"
};
} // namespace

float modSlotDepthCurve (float normalisedValue) noexcept
{
    const float bipolar = (normalisedValue - 0.5f) * 2.0f;
    const float magnitude = std::pow (std::abs (bipolar), 2.3f);
    return bipolar < 0.0f ? -magnitude : magnitude;
}

ModSlotTable::ModSlotTable()
{
    for (int k = 0; k < numSlots; ++k)
    {
        depth[(size_t) k].store (0.0f);
        source[(size_t) k].store (0);
        active[(size_t) k].store (false);
    }

    bandPrefixes.addArray ({ "low_", "mid_", "high_" });

    for (int u = 1; u <= 8; ++u)
        unitPrefixes.add ("unit" + juce::String (u) + "_");
}

void ModSlotTable::buildModSlotIds (int bandIndex, int unitIndex)
{
    ids.clear();

    const juce::String prefix = bandIndex == masterBandIndex
                                    ? juce::String ("master_fx_")
                                    : bandPrefixes[bandIndex] + unitPrefixes[unitIndex];

    for (const char* suffix : slotIdSuffixes)
        ids.add (prefix + suffix);
}

bool ModSlotTable::setModSlotParam (const juce::String& id, float value)
{
    const int position = ids.indexOf (id);

    if (position < 0)
        return false;

    setModSlotParamAt (position, value);
    return true;
}

void ModSlotTable::setModSlotParamAt (int position, float value) noexcept
{
    if (! juce::isPositiveAndBelow (position, 2 * numSlots))
        return;

    const int slot = position % numSlots;

    if (position < numSlots)
    {
        depth[(size_t) slot].store (modSlotDepthCurve (value));
    }
    else
    {
        // Selector values arrive as whole numbers 0..10; anything outside
        // (or not a number) cannot be converted safely and selects none.
        const int index = (value >= 0.0f && value < (float) (modSourceChannelCount + 1)) ? (int) value : 0;
        source[(size_t) slot].store (index);
    }

    updateActive (slot);
}

void ModSlotTable::updateActive (int slot) noexcept
{
    const auto k = (size_t) slot;
    active[k].store (depth[k].load() != 0.0f && source[k].load() > 0);
}
