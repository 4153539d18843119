#pragma once

#include <JuceHeader.h>

#include "fx/FxUnitProcBase.h"
#include "dsp/SoftClip.h"
#include "dsp/ToneFilter.h"

#include <cmath>

// Small per-sample pieces shared by the delay nodes and the comb.
namespace delayparts
{
// Denormal guard for filters stepped sample by sample, run after each block.
inline void flushStates (ToneFilter& filter)
{
    for (auto& s : filter.state)
        if (s >= -1.0e-8f && s <= 1.0e-8f)
            s = 0.0f;
}

// Sets a tone filter from a normalised cutoff mapped exponentially into [low, high].
inline void setToneNormalised (ToneFilter& filter, float value, float low, float high)
{
    setToneCutoff (filter, toneCutoffFromKnob (juce::jlimit (0.00001f, 0.999999f, value), low, high));
}

// Takes one step of a tone ramp and retunes its filter, but only while the
// ramp moves or when forced (first block after prepare).
inline void stepToneRamp (ToneFilter& filter, juce::LinearSmoothedValue<float>& ramp, float low, float high, bool force)
{
    if (ramp.isSmoothing() || force)
        setToneNormalised (filter, ramp.getNextValue(), low, high);
}

// Splits a delay time in seconds into whole samples (1 .. maxWhole) and a
// fraction, only when the time differs from the one split last.
inline void splitDelay (float seconds, float sampleRate, int maxWhole, int& whole, float& fraction, float& lastSeconds)
{
    if (seconds == lastSeconds)
        return;

    const float x = seconds * sampleRate;
    const float floored = std::floor (x);
    whole = juce::jlimit (1, juce::jmax (1, maxWhole), (int) floored);
    fraction = juce::jmin (x - floored, 1.0f);
    lastSeconds = seconds;
}

// Both channels' ring positions, delay splits and loop tone states, copied
// into a local for one block: stores into the ring cannot alias locals, so
// the per-sample loop keeps them in registers. QvDelayNodeBase hands one out
// and takes it back after the loop. A decaying line reaches silence through
// the block's flush-to-zero, not a per-sample test.
struct DelayLoop
{
    float* slot[2];        // written next
    float* start[2];
    const float* end[2];   // one past the last slot in circulation
    int wrapLength;  // ring slots in circulation
    int maxWhole;    // longest whole delay with its interpolation neighbour inside
    float sampleRate;
    float hpG, lpG;
    float hp[2], lp[2];
    int whole[2];
    float fraction[2];
    float lastSeconds[2];

    // Channel j's sample through the HP then the LP tone filter.
    float tone (int j, float x)
    {
        return tonePairSample (x, hp[j], lp[j], hpG, lpG);
    }

    // Tap of channel j's ring at the given delay in seconds, interpolated
    // between whole delays D and D + 1.
    float read (int j, float seconds)
    {
        splitDelay (seconds, sampleRate, maxWhole, whole[j], fraction[j], lastSeconds[j]);
        return QvFxUnitProcBase::readInterpolatedDelay (slot[j], start[j], whole[j], fraction[j], wrapLength);
    }

    // Sends x through the tone pair into channel j's ring and advances it.
    void write (int j, float x)
    {
        *slot[j] = tone (j, x);
        if (++slot[j] == end[j])
            slot[j] = start[j];
    }
};

// Largest value of one modulation lane over the block.
inline float laneMaximum (const juce::dsp::AudioBlock<float>& modBlock, int lane, int numSamples)
{
    const float* x = modBlock.getChannelPointer ((size_t) lane);
    float maximum = x[0];
    for (int i = 1; i < numSamples; ++i)
        maximum = juce::jmax (maximum, x[i]);
    return maximum;
}

// Lane of the modulation block turned into a one-sided time offset: each value
// m becomes scale x m^2, negative for the whole block when the block maximum
// is below 0.
inline void signedSquareInPlace (float* lane, int numSamples, float scale)
{
    float maximum = lane[0];
    for (int i = 1; i < numSamples; ++i)
        maximum = juce::jmax (maximum, lane[i]);

    const float s = maximum < 0.0f ? -scale : scale;
    for (int i = 0; i < numSamples; ++i)
        lane[i] = lane[i] * lane[i] * s;
}

// Right time as a factor of the left, 0.7 to 1.3 with 1 at the knob's centre.
inline float rightTimeFactor (float knob)
{
    return knob > 0.5f ? 1.0f + 0.29999995f * std::pow (2.0f * knob - 1.0f, 3.0f)
                       : 0.7f + 0.3f * std::pow (2.0f * knob, 0.3333f);
}

// Saturated feedback of both taps, each channel taking the share cross of the
// other's tap; a mono line feeds back its own tap.
inline void crossedFeedback (const float (&tap)[2], float (&fb)[2], float gain, float cross, int numChannels)
{
    if (numChannels == 2)
    {
        fb[0] = softClipRational (gain * ((1.0f - cross) * tap[0] + cross * tap[1]));
        fb[1] = softClipRational (gain * ((1.0f - cross) * tap[1] + cross * tap[0]));
    }
    else
    {
        fb[0] = softClipRational (gain * tap[0]);
    }
}
} // namespace delayparts
