#include "dsp/SlewSmoother.h"

namespace
{
// Denormal guard after a block: a settled state becomes exactly zero.
void settleStates (SlewSmoother& smoother) noexcept
{
    for (auto& s : smoother.state)
        if (s >= -1.0e-8f && s <= 1.0e-8f)
            s = 0.0f;
}
} // namespace

void processSlewSmoother (SlewSmoother& smoother, const juce::dsp::AudioBlock<float>& block, int numSamples)
{
    const int n = juce::jmin (numSamples, (int) block.getNumSamples());
    const int numChannels = juce::jmin ((int) block.getNumChannels(), 2);

    for (int c = 0; c < numChannels && n > 0; ++c)
    {
        float* samples = block.getChannelPointer ((size_t) c);
        float s = smoother.state[c];

        for (int i = 0; i < n; ++i)
        {
            const float x = samples[i];
            s += (x - s) * (x > s ? smoother.coefRise : smoother.coefFall);
            samples[i] = s;
        }

        smoother.state[c] = s;
    }

    settleStates (smoother);
}

void processSlewSmootherOnConstant (SlewSmoother& smoother, const juce::dsp::AudioBlock<float>& block, int numSamples)
{
    const int n = juce::jmin (numSamples, (int) block.getNumSamples());
    const int numChannels = juce::jmin ((int) block.getNumChannels(), 2);

    for (int c = 0; c < numChannels && n > 0; ++c)
    {
        const float x = block.getChannelPointer ((size_t) c)[0];
        const float s = smoother.state[c];
        if (! (s + (x - s) * (x > s ? smoother.coefRise : smoother.coefFall) == s))
        {
            processSlewSmoother (smoother, block, numSamples);
            return;
        }
    }

    for (int c = 0; c < numChannels && n > 0; ++c)
    {
        float* samples = block.getChannelPointer ((size_t) c);
        if (samples[0] != smoother.state[c])
            juce::FloatVectorOperations::fill (samples, smoother.state[c], n);
    }

    settleStates (smoother);
}

void processSlewSmoother (SlewSmoother& smoother, const juce::dsp::AudioBlock<float>& block, int numSamples,
                          bool constantInput)
{
    if (constantInput)
        processSlewSmootherOnConstant (smoother, block, numSamples);
    else
        processSlewSmoother (smoother, block, numSamples);
}
