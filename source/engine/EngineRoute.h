#pragma once

#include <JuceHeader.h>

#include <cstdint>

// Where one engine parameter goes: the receiving module, which one of its kind
// (band, LFO, follower) and the position of the ID in that module's own list.
struct EngineRoute
{
    enum class Target : std::uint8_t
    {
        none,
        bandControl,     // group = band 0-2, index = control in the band's own list
        bandUnit,        // group = band 0-2, index = unit 0-4
        masterFxUnit,
        lfo,             // group = LFO 0-3, index = position in its store
        envelope,        // group = follower 0-1, index = position in its store
        macro,           // index = macro 0-3
        masterLimiter,
        masterIn,
        masterPan,
        masterOut,
        masterIgnored,   // master mute and bypass: not the engine's business
        eq,              // index = position in the equaliser store
        crossoverLowMid,
        crossoverMidHigh,
        waveformSelect
    };

    Target target = Target::none;
    std::int16_t group = 0;
    std::int16_t index = 0;
};
