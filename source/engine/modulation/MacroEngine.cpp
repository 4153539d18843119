#include "engine/modulation/MacroEngine.h"

QvMod2_MacroEngine::QvMod2_MacroEngine (MacroParamStore* store)
    : QvMod2_EngineBase (0),
      macroParams (store)
{
}

void QvMod2_MacroEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;

    // The single-precision 0.01 widened to double: 479 steps at 48 kHz, not 480.
    const int steps = (int) std::floor (spec.sampleRate * (double) 0.01f);

    for (auto& ramp : macroRamps)
        ramp.reset (steps);

    landOnControls();
    reset();
}

void QvMod2_MacroEngine::landOnControls() noexcept
{
    for (int i = 0; i < MacroParamStore::numMacros; ++i)
        macroRamps[(size_t) i].setCurrentAndTargetValue (macroParams->values[(size_t) i].load());
}

void QvMod2_MacroEngine::initialise()
{
    for (auto& ramp : macroRamps)
        ramp.setCurrentAndTargetValue (0.0f);
}

void QvMod2_MacroEngine::processModulation (juce::dsp::AudioBlock<float>& out, float, bool, int numSamples)
{
    const int n = juce::jmin (numSamples, (int) out.getNumSamples());
    const int channels = juce::jmin ((int) out.getNumChannels(), MacroParamStore::numMacros);

    if (n <= 0)
        return;

    for (int i = 0; i < MacroParamStore::numMacros; ++i)
        macroRamps[(size_t) i].setTargetValue (macroParams->values[(size_t) i].load());

    for (int i = 0; i < channels; ++i)
    {
        float* samples = out.getChannelPointer ((size_t) i);
        juce::FloatVectorOperations::fill (samples, 1.0f, n);
        macroRamps[(size_t) i].applyGain (samples, n);
    }
}
