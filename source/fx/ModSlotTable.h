#pragma once

#include <JuceHeader.h>
#include "fx/ModSourceChannel.h"

#include <array>
#include <atomic>

// Depth law of a "moddep" value: bipolar around the knob centre, |b|^2.3 so
// small depths stay fine-grained.
float modSlotDepthCurve (float normalisedValue) noexcept;

// One slot as a reader may use it for a whole block: the source is read once,
// so the channel can never disagree with the flag.
struct ModSlotReading
{
    bool active = false;
    int channel = -1;   // ModSignalBuffer channel 0-9 while active
    float depth = 0.0f;
};

// Modulation routing of one FX unit: five controls (knob1-knob4, mix) with two
// slots each; slot k = 2 x control + (slot number - 1).
// Written by the parameter listener on any thread, read on the audio thread.
struct ModSlotTable
{
    static constexpr int numControls = 5;
    static constexpr int numSlots = 10;
    static constexpr int masterBandIndex = 3;

    ModSlotTable();

    // Fills ids with the twenty depth and source IDs of one unit; bandIndex 3
    // is the master FX unit.
    void buildModSlotIds (int bandIndex, int unitIndex);

    // Returns false and changes nothing when the ID is not one of this table's.
    bool setModSlotParam (const juce::String& id, float value);

    // The same store for the ID at a known position of ids (0-19), for callers
    // that looked the ID up once beforehand. Positions outside 0-19 do nothing.
    void setModSlotParamAt (int position, float value) noexcept;

    // Audio thread: a slot counts only while its flag is set and its source
    // selects one of the ten channels. Inline: every unit reads its ten slots
    // every block, and the engine all of them.
    ModSlotReading readSlot (int slot) const noexcept
    {
        ModSlotReading reading;

        if (! juce::isPositiveAndBelow (slot, numSlots) || ! active[(size_t) slot].load())
            return reading;

        const auto k = (size_t) slot;
        const int sourceIndex = source[k].load();
        const float slotDepth = depth[k].load();

        if (sourceIndex >= 1 && sourceIndex <= modSourceChannelCount)
        {
            reading.active = true;
            reading.channel = sourceIndex - 1;
            reading.depth = slotDepth;
        }

        return reading;
    }

    std::array<std::atomic<float>, numSlots> depth;
    std::array<std::atomic<int>, numSlots> source;
    std::array<std::atomic<bool>, numSlots> active;

    juce::StringArray ids;
    juce::StringArray bandPrefixes;
    juce::StringArray unitPrefixes;

private:
    void updateActive (int slot) noexcept;

    JUCE_DECLARE_NON_COPYABLE (ModSlotTable)
};
