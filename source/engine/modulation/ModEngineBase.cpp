#include "engine/modulation/ModEngineBase.h"

#include "dsp/TempoSyncRates.h"

QvMod2_EngineBase::QvMod2_EngineBase (int index)
    : unitIndex (index)
{
    random.setSeedRandomly();
}

void QvMod2_EngineBase::processModulation (juce::dsp::AudioBlock<float>&,
                                           const juce::dsp::AudioBlock<float>&,
                                           const juce::dsp::AudioBlock<float>&,
                                           float, bool, int)
{
}

void QvMod2_EngineBase::processModulation (juce::dsp::AudioBlock<float>&, float, bool, int)
{
}

void QvMod2_EngineBase::parameterChanged (const juce::String&, float)
{
}

void QvMod2_EngineBase::setTempo (float bpm)
{
    tempoBpm = bpm;
}

void QvMod2_EngineBase::syncToHostPosition (float)
{
}

float QvMod2_EngineBase::syncRateToHz (float normalisedRate, float bpm)
{
    return tempoSyncRateHz (normalisedRate, bpm);
}
