#pragma once

#include <JuceHeader.h>

// A linear ramp that scales audio: advanced once per sample while it moves,
// applied as a constant once it has arrived (and skipped at exactly 1).
using GainRamp = juce::LinearSmoothedValue<float>;

// Every channel of the block shares one ramp value per sample.
inline void applyRampGain (GainRamp& ramp, const juce::dsp::AudioBlock<float>& block) noexcept
{
    if (! ramp.isSmoothing())
    {
        const float gain = ramp.getTargetValue();

        if (gain != 1.0f)
            block.multiplyBy (gain);

        return;
    }

    const auto numChannels = block.getNumChannels();

    for (size_t i = 0; i < block.getNumSamples(); ++i)
    {
        const float gain = ramp.getNextValue();

        for (size_t ch = 0; ch < numChannels; ++ch)
            block.getChannelPointer (ch)[i] *= gain;
    }
}

inline void applyRampGain (GainRamp& ramp, float* samples, int numSamples) noexcept
{
    if (ramp.isSmoothing())
        ramp.applyGain (samples, numSamples);
    else if (ramp.getTargetValue() != 1.0f)
        juce::FloatVectorOperations::multiply (samples, ramp.getTargetValue(), numSamples);
}
