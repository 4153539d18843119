/*
 * Helpers that drive an effect node block by block, the way its FX unit does, and then measure
 * what comes out. Call prepare before run. run processes the buffer in place, one slice at a time,
 * and feeds every modulation lane the fixed value held in a Modulation. peak, rms and sine build
 * the test signals and read levels over sample ranges.
 */
#pragma once

#include <JuceHeader.h>

#include "fx/FxUnitProcBase.h"

#include <cmath>

// Drives an effect node the way its FX unit does: block by block, with
// constant knob modulation on the lanes that are flagged.
namespace nodetest
{
struct Modulation
{
    bool flags[numModulatedControls] {};
    float lanes[numModLanes] {};

    // Only this knob's flag and lane are set, and every other lane stays at zero. The knob index
    // must fit both arrays.
    static Modulation onKnob (int knob, float amount)
    {
        Modulation m;
        m.flags[knob] = true;
        m.lanes[knob] = amount;
        return m;
    }
};

inline void prepare (QvFxUnitProcBase& node, double sampleRate, int maxBlock = 512, int channels = 2)
{
    node.setTempo (120.0f);
    node.prepare ({ sampleRate, (juce::uint32) maxBlock, (juce::uint32) channels });
}

inline void run (QvFxUnitProcBase& node, juce::AudioBuffer<float>& audio, const FxNodeParams& params,
                 int blockSize = 512, const Modulation& modulation = {})
{
    // The lanes are sized for a full block. With 1000 samples and blockSize 512, the slices are
    // 512 and 488, and n tells the node how many samples to process.
    juce::AudioBuffer<float> lanes (numModLanes, blockSize);

    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const int n = juce::jmin (blockSize, audio.getNumSamples() - start);

        for (int lane = 0; lane < numModLanes; ++lane)
            juce::FloatVectorOperations::fill (lanes.getWritePointer (lane), modulation.lanes[lane], blockSize);

        juce::dsp::AudioBlock<float> block (audio.getArrayOfWritePointers(), (size_t) audio.getNumChannels(),
                                            (size_t) start, (size_t) n);
        const juce::dsp::ProcessContextReplacing<float> context (block);
        node.processWithModulation (context, FxModBlock (lanes), &params, modulation.flags, n);
    }
}

// There is no clamping, so start and end must lie within the buffer. An empty range gives 0.
inline float peak (const juce::AudioBuffer<float>& audio, int channel, int start, int end)
{
    float p = 0.0f;
    for (int i = start; i < end; ++i)
        p = juce::jmax (p, std::abs (audio.getSample (channel, i)));
    return p;
}

inline float rms (const juce::AudioBuffer<float>& audio, int channel, int start, int end)
{
    double sum = 0.0;
    for (int i = start; i < end; ++i)
        sum += (double) audio.getSample (channel, i) * audio.getSample (channel, i);
    // jmax keeps an empty range from dividing by zero, so it gives 0.
    return (float) std::sqrt (sum / juce::jmax (1, end - start));
}

inline juce::AudioBuffer<float> sine (int channels, int length, double frequency, double sampleRate, float amplitude)
{
    juce::AudioBuffer<float> audio (channels, length);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
            audio.setSample (ch, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate));
    return audio;
}
} // namespace nodetest
