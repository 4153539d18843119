#pragma once

#include <JuceHeader.h>

// Multiplies every channel of the block by the ramp: one ramp step per sample
// while it moves, otherwise by its target (skipped at exactly 1).
inline void applyRampGain (juce::LinearSmoothedValue<float>& ramp, const juce::dsp::AudioBlock<float>& block) noexcept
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
