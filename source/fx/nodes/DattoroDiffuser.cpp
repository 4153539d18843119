#include "fx/nodes/DattoroDiffuser.h"

#include "dsp/ExpSkew.h"

namespace
{
constexpr int allpassLengths[4] = { 139, 107, 379, 277 };
constexpr float allpassCoefficients[4] = { 0.75f, 0.75f, 0.625f, 0.625f };
// Pre-delay time converts at a fixed rate: 250 ms is 11025 samples at any rate.
constexpr float preDelayRate = 44100.0f;
} // namespace

DattoroDiffuser::DattoroDiffuser()
{
    prepare ({ 44100.0, 10, 2 });
}

void DattoroDiffuser::initCoefficients()
{
    setToneCutoff (inputLowPass, 9000.0f);
    for (int i = 0; i < 4; ++i)
        allpasses[i].g = allpassCoefficients[i];
}

void DattoroDiffuser::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = (float) spec.sampleRate;
    inputLowPass.cutoff = 9000.0f;
    prepareOnePole (inputLowPass, spec);
    // 9 kHz sits above Nyquist below 18 kHz; keep the filter tuned below it.
    setToneCutoff (inputLowPass, noderamp::toneTop (spec.sampleRate, 9000.0f, 20.0f));

    // The ramp lands on its target here, and the time follows it only while
    // it moves: taken now, or a prepare in mid-glide left the pre-delay at
    // the glide's point of that moment.
    noderamp::prepare (preDelayRamp, spec.sampleRate, 0.0005);
    preDelaySeconds = preDelaySecondsFor (preDelayRamp.getTargetValue());
    preDelayBuffer.assign ((size_t) juce::jmax ((int) spec.sampleRate, 1), 0.0f);
    preDelayWrite = 0;
    preDelayChanged = true;

    for (int i = 0; i < 4; ++i)
        allpasses[i].resize (allpassLengths[i], allpassCoefficients[i]);

    reset();
}

void DattoroDiffuser::reset()
{
    std::fill (preDelayBuffer.begin(), preDelayBuffer.end(), 0.0f);
    inputLowPass.state[0] = inputLowPass.state[1] = 0.0f;
    for (auto& a : allpasses)
        a.clear();
}

float DattoroDiffuser::preDelaySecondsFor (float value)
{
    return juce::jmax (0.25f * expSkew20 (juce::jmax (value, 0.0f)), 0.0f);
}

void DattoroDiffuser::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto& block = context.getOutputBlock();
    const int numSamples = (int) block.getNumSamples();

    if (preDelayRamp.isSmoothing())
    {
        preDelaySeconds = preDelaySecondsFor (preDelayRamp.getNextValue());
        preDelayChanged = true;
    }

    auto* mono = block.getChannelPointer (0);
    if (block.getNumChannels() >= 2)
    {
        juce::FloatVectorOperations::add (mono, block.getChannelPointer (1), numSamples);
        juce::FloatVectorOperations::multiply (mono, 0.5f, numSamples);
    }

    if (preDelayChanged)
    {
        // Held inside the buffer, which is one second long.
        const int size = (int) preDelayBuffer.size();
        preDelayWhole = juce::jmin ((int) (preDelaySeconds * preDelayRate), size - 1);
        preDelayChanged = false;
    }

    const int size = (int) preDelayBuffer.size();
    for (int i = 0; i < numSamples; ++i)
    {
        preDelayBuffer[(size_t) preDelayWrite] = mono[i];
        if (preDelayWhole >= 1)
        {
            int p = preDelayWrite + preDelayWhole;
            if (p >= size)
                p -= size;
            mono[i] = preDelayBuffer[(size_t) p];
        }
        if (--preDelayWrite < 0)
            preDelayWrite = size - 1;
    }

    auto monoBlock = block.getSingleChannelBlock (0);
    processLowPass (inputLowPass, juce::dsp::ProcessContextReplacing<float> (monoBlock), numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        float x = mono[i];
        for (auto& a : allpasses)
            x = a.process (x);
        mono[i] = x;
    }

    if (block.getNumChannels() >= 2)
        juce::FloatVectorOperations::copy (block.getChannelPointer (1), mono, numSamples);
}
