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

    // A step between neighbouring samples: its size and where it lies.
    struct Step
    {
        float size = 0.0f;
        int channel = 0, index = 0;   // the step from index - 1 to index
    };

    // Largest |x[i] - x[i - 1]| for i in [from, to), over every channel.
    inline Step largestStepAt (const juce::AudioBuffer<float>& buffer, int from, int to)
    {
        Step largest;

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = juce::jmax (1, from); i < juce::jmin (to, buffer.getNumSamples()); ++i)
            {
                const float step = std::abs (buffer.getSample (ch, i) - buffer.getSample (ch, i - 1));
                if (step > largest.size)
                    largest = { step, ch, i };
            }

        return largest;
    }

    inline float largestStep (const juce::AudioBuffer<float>& buffer, int from, int to)
    {
        return largestStepAt (buffer, from, to).size;
    }

    // A step against the largest of its neighbours within `reach` samples on
    // its channel: a smoothly moving signal gives about 1, a click one step
    // several times those around it.
    inline float localRatio (const juce::AudioBuffer<float>& buffer, const Step& step, int reach = 6)
    {
        float around = 0.0f;

        for (int i = juce::jmax (1, step.index - reach); i <= juce::jmin (buffer.getNumSamples() - 1, step.index + reach); ++i)
            if (i != step.index)
                around = juce::jmax (around, std::abs (buffer.getSample (step.channel, i) - buffer.getSample (step.channel, i - 1)));

        return around > 0.0f ? step.size / around : (step.size > 0.0f ? 1.0e9f : 1.0f);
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
