#pragma once

#include <JuceHeader.h>

#include "dsp/ToneFilter.h"
#include "fx/nodes/NodeRamps.h"

// Control-rate ramps of the modulating nodes: one step per block.
using BlockRamp = NodeRamp;

// Sets a ramp's length and lands it on its target, as every node's prepare does.
inline void snapRamp (BlockRamp& ramp, double sampleRate, double seconds)
{
    noderamp::prepare (ramp, sampleRate, seconds);
}

// Retunes a tone filter from a normalised knob on its range; the cutoff stays
// just under Nyquist so the prewarp never reaches tan (pi / 2).
inline void tuneToneFilter (ToneFilter& filter, float normalised, float low, float high)
{
    const float u = juce::jlimit (0.00001f, 0.999999f, normalised);
    setToneCutoff (filter, juce::jmin (toneCutoffFromKnob (u, low, high), filter.sampleRate * 0.4999f));
}

// Advances a tone ramp one step and retunes its filter while it moves, or
// always when force is set (a node's first block).
inline void stepToneRamp (BlockRamp& ramp, ToneFilter& filter, float low, float high, bool force)
{
    if (ramp.isSmoothing() || force)
        tuneToneFilter (filter, ramp.getNextValue(), low, high);
}

// Sets both states of a tone filter to 0.
inline void clearToneStates (ToneFilter& filter)
{
    filter.state[0] = filter.state[1] = 0.0f;
}
