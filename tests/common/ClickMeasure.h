#pragma once

#include <JuceHeader.h>

#include <cmath>

// Measures clicks at a switch: the largest step between two neighbouring
// samples around the switch, against the largest step the steady signal
// itself makes. A full-scale 100 Hz sine moves at most 2 pi 100 / 48000 =
// 0.0131 a sample at 48 kHz, so a one-sample switch shows far above it.
namespace clicktest
{
    constexpr double rate = 48000.0;
    constexpr double sineHz = 100.0;

    // A step this far above the signal's own largest step is heard as a click.
    constexpr float clickMargin = 0.02f;

    inline void fillSine (juce::AudioBuffer<float>& buffer, float amplitude = 1.0f)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * sineHz * i / rate));
    }

    // Largest |x[i] - x[i - 1]| for i in [from, to), over every channel.
    inline float largestStep (const juce::AudioBuffer<float>& buffer, int from, int to)
    {
        float largest = 0.0f;

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = juce::jmax (1, from); i < juce::jmin (to, buffer.getNumSamples()); ++i)
                largest = juce::jmax (largest, std::abs (buffer.getSample (ch, i) - buffer.getSample (ch, i - 1)));

        return largest;
    }

    // The step a switch in one sample at `at` would make from signal a to signal b.
    inline float hardSwitchStep (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int at)
    {
        float largest = 0.0f;

        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            largest = juce::jmax (largest, std::abs (b.getSample (ch, at) - a.getSample (ch, at - 1)));

        return largest;
    }

    // Runs a stage over the whole buffer in blocks, calling `before` with the
    // first sample of each block.
    template <typename Stage, typename BeforeBlock>
    void runInBlocks (juce::AudioBuffer<float>& buffer, int blockSize, Stage&& stage, BeforeBlock&& before)
    {
        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        {
            before (start);
            juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) buffer.getNumChannels(),
                                                (size_t) start, (size_t) juce::jmin (blockSize, buffer.getNumSamples() - start));
            stage (block);
        }
    }
}
