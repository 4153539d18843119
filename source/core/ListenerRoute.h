#pragma once

#include <JuceHeader.h>

#include <cstdint>

// Where the processor's parameter listener sends one ID. Everything it does
// not handle itself goes to the main engine.
struct ListenerRoute
{
    enum class Kind : std::uint8_t
    {
        engine,
        muteSolo,       // index = position 0-5 of the mute/solo IDs
        modSlot,        // table = slot table 0-15, index = position 0-19 in its ID list
        globalBypass,
        dropped         // crossover modulation: no table holds it and nothing else may see it
    };

    Kind kind = Kind::engine;
    std::int16_t table = 0;
    std::int16_t index = 0;
};
