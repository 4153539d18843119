#pragma once

#include <JuceHeader.h>

// A linear ramp that scales audio: advanced once per sample while it moves,
// applied as a constant once it has arrived.
using GainRamp = juce::LinearSmoothedValue<float>;

namespace gainramp
{
    // Every channel of the block shares one ramp value per sample.
    inline void applyToBlock (GainRamp& ramp, juce::dsp::AudioBlock<float>& block) noexcept
    {
        const auto numSamples = block.getNumSamples();
        const auto numChannels = block.getNumChannels();

        if (! ramp.isSmoothing())
        {
            const auto gain = ramp.getCurrentValue();

            if (gain != 1.0f)
                block.multiplyBy (gain);

            return;
        }

        for (size_t i = 0; i < numSamples; ++i)
        {
            const auto gain = ramp.getNextValue();

            for (size_t ch = 0; ch < numChannels; ++ch)
                block.getChannelPointer (ch)[i] *= gain;
        }
    }

    inline void applyToChannel (GainRamp& ramp, float* samples, int numSamples) noexcept
    {
        if (ramp.isSmoothing())
            ramp.applyGain (samples, numSamples);
        else if (ramp.getCurrentValue() != 1.0f)
            juce::FloatVectorOperations::multiply (samples, ramp.getCurrentValue(), numSamples);
    }
}
