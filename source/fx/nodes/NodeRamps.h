#pragma once

#include <JuceHeader.h>

#include "dsp/ToneFilter.h"

// Linear ramp of a node control. A new target restarts the full ramp from the
// present value; the same target again changes nothing.
using NodeRamp = juce::LinearSmoothedValue<float>;

namespace noderamp
{
// Ramp length in steps for a time in seconds at the given rate.
inline int lengthFor (double sampleRate, double seconds)
{
    return (int) std::floor (sampleRate * seconds);
}

// Sets the ramp length and lands the ramp on its target.
inline void prepare (NodeRamp& ramp, double sampleRate, double seconds)
{
    ramp.reset (lengthFor (sampleRate, seconds));
}

// Top of a tone-knob range. Kept below Nyquist: a one-pole tuned to fs / 2
// has a coefficient of 1 and its state no longer settles, which the plain
// limits would reach at rates below twice the limit.
inline float toneTop (double sampleRate, float limit, float low)
{
    return juce::jmax (juce::jmin ((float) sampleRate * 0.49f, limit), low);
}

// Sets a new target and, while the ramp moves (or always when forced, as in a
// node's first block), takes one block step: true then, so the caller
// recomputes what follows the ramp's value.
inline bool stepTowards (NodeRamp& ramp, float target, bool force = false)
{
    ramp.setTargetValue (target);

    if (! ramp.isSmoothing() && ! force)
        return false;

    ramp.getNextValue();
    return true;
}

// One block step of a tone ramp (its target on the first block): retunes the
// filter to the exponential position of the ramp's value in [low, high].
inline void stepTone (NodeRamp& ramp, ToneFilter& filter, float low, float high, bool firstBlock)
{
    if (! ramp.isSmoothing() && ! firstBlock)
        return;

    const float value = ramp.isSmoothing() ? ramp.getNextValue() : ramp.getTargetValue();
    setToneCutoff (filter, toneCutoffFromKnob (juce::jlimit (0.00001f, 0.999999f, value), low, high));
}
} // namespace noderamp
