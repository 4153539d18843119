#include "dsp/Phasor.h"

void preparePhasor (Phasor& phasor, const juce::dsp::ProcessSpec& spec)
{
    phasor.sampleRate = juce::jmax ((float) spec.sampleRate, 1000.0f);
    phasor.invSampleRate = 1.0f / phasor.sampleRate;
    phasor.rate.reset ((int) std::floor (phasor.sampleRate * 0.01f));
    phasor.workBuffer.assign ((size_t) juce::jmax ((int) spec.maximumBlockSize, 16), 0.0f);
    phasor.phase = 0.0f;
    phasor.samplesPerBeat = phasor.sampleRate * 60.0f / phasor.bpm;
}

namespace
{
// The phase after a block of n steady samples, computed from the block length
// rather than accumulated.
float blockEndPhase (float startPhase, float increment, int n) noexcept
{
    return std::fmod ((float) n * increment + startPhase, 1.0f);
}

// fmod (value, 1) to the bit: within [0, 1) it is the value itself, which is
// every sample but the few that wrap.
inline float wrapPhase (float value) noexcept
{
    return value >= 0.0f && value < 1.0f ? value : std::fmod (value, 1.0f);
}

void generateSteady (Phasor& p, float* first, float* second, int n) noexcept
{
    const float startPhase = p.phase;
    const float increment = p.rate.getNextValue() * p.invSampleRate;
    const float offset = p.phaseOffset;
    float running = startPhase;

    for (int i = 0; i < n; ++i)
    {
        first[i] = offset != 0.0f ? wrapPhase (running + offset) : running;
        running = wrapPhase (running + increment);
    }

    if (second != nullptr)
    {
        if (p.secondChannelOffset == 0.0f)
            juce::FloatVectorOperations::copy (second, first, n);
        else
            for (int i = 0; i < n; ++i)
                second[i] = wrapPhase (first[i] + p.secondChannelOffset);
    }

    p.phase = blockEndPhase (startPhase, increment, n);
}

void generateRamping (Phasor& p, float* first, float* second, int n) noexcept
{
    const bool useWorkBuffer = ! p.workBuffer.empty();
    const int chunkSize = useWorkBuffer ? (int) p.workBuffer.size() : n;
    const float offset = p.phaseOffset;
    float running = p.phase;

    for (int start = 0; start < n; start += chunkSize)
    {
        const int count = juce::jmin (chunkSize, n - start);
        float* scratch = useWorkBuffer ? p.workBuffer.data() : first + start;

        for (int i = 0; i < count; ++i)
        {
            scratch[i] = offset != 0.0f ? wrapPhase (running + offset) : running;
            running = wrapPhase (running + p.rate.getNextValue() * p.invSampleRate);
        }

        if (scratch != first + start)
            juce::FloatVectorOperations::copy (first + start, scratch, count);

        if (second != nullptr)
        {
            if (p.secondChannelOffset > 0.0f)
                for (int i = 0; i < count; ++i)
                    second[start + i] = wrapPhase (scratch[i] + p.secondChannelOffset);
            else
                juce::FloatVectorOperations::copy (second + start, scratch, count);
        }
    }

    p.phase = running;
}
} // namespace

bool generatePhase (Phasor& phasor, const juce::dsp::AudioBlock<float>& block, int numSamples)
{
    const int n = juce::jmin (numSamples, (int) block.getNumSamples());

    if (n <= 0 || block.getNumChannels() == 0)
        return false;

    const float startPhase = phasor.phase;
    float* first = block.getChannelPointer (0);
    float* second = block.getNumChannels() > 1 ? block.getChannelPointer (1) : nullptr;

    if (phasor.rate.isSmoothing())
        generateRamping (phasor, first, second, n);
    else
        generateSteady (phasor, first, second, n);

    return startPhase > phasor.phase;
}

void advanceSteadyPhase (Phasor& phasor, int numSamples)
{
    if (numSamples > 0)
        phasor.phase = blockEndPhase (phasor.phase, phasor.rate.getNextValue() * phasor.invSampleRate, numSamples);
}
