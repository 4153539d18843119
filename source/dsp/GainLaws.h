#pragma once

#include <JuceHeader.h>

// The gain and pan laws shared by the band and master sections.
namespace gainlaws
{
    // Gain controls span -16 dB to +16 dB, 0 dB at the centre.
    inline float gainFromNormalised (float v) noexcept
    {
        return juce::Decibels::decibelsToGain (v * 32.0f - 16.0f, -100.0f);
    }

    struct PanGains { float left, right; };

    // Linear, unity at the centre: only the side away from the pan is attenuated.
    inline PanGains panGains (float p) noexcept
    {
        if (p < 0.5f)  return { 1.0f, 2.0f * p };
        if (p > 0.5f)  return { 2.0f * (1.0f - p), 1.0f };
        return { 1.0f, 1.0f };
    }
}
