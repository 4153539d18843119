#include "fx/nodes/TrePan.h"

#include "fx/NodeRates.h"
#include "dsp/ExpSkew.h"

#include <cmath>

namespace
{
float sinShape (float x)
{
    const float w = juce::MathConstants<float>::twoPi * x;
    return 0.46f - 0.5f * std::cos (w) + 0.04f * std::cos (2.0f * w);
}
} // namespace

QvFxNode_TrePan::QvFxNode_TrePan()
    : sinTable (sinShape, 0.0f, 1.0f, 128), triTable (squaredTriangleInside, 0.0f, 1.0f, 128)
{
}

std::unique_ptr<QvFxUnitProcBase> QvFxNode_TrePan::makeTrePanNode()
{
    return std::make_unique<QvFxNode_TrePan>();
}

void QvFxNode_TrePan::prepare (const juce::dsp::ProcessSpec& spec)
{
    const double fs = spec.sampleRate;
    invSampleRate = 1.0f / (float) fs;
    prepareLfoNode (spec, 100.0f, 18000.0f, 25.0f);

    snapRamp (rateRamp, fs, 0.001);
    snapRamp (widthRamp, fs, 0.0006);
    snapRamp (hpRamp, fs, 0.0005);
    snapRamp (lpRamp, fs, 0.0005);
}

void QvFxNode_TrePan::reset()
{
    QvLfoNodeBase::reset();

    if (FxNodeLfo != nullptr)
        FxNodeLfo->phase = 0.0f;
}

float QvFxNode_TrePan::rateFromKnob (float v) const
{
    if (syncOn)
        return syncNoteRates (v, tempoBpm);

    return expInterpolate (0.01f, 20.0f, v);
}

void QvFxNode_TrePan::updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags,
                                    int numSamples)
{
    shapeIndex = juce::jlimit (0, 1, (int) params.button2);
    rateModulated = modulatedFlags[modLaneKnob1];
    syncOn = params.button1 > 0.0f;
    if (syncOn != FxNodeLfo->syncToHost)
        FxNodeLfo->syncToHost = syncOn;

    const float v = modulatedKnob (params.knob1, modLaneKnob1, modBlock, modulatedFlags, numSamples, 0.000001f, 0.999999f);
    if (noderamp::stepTowards (rateRamp, rateFromKnob (v), firstUpdate))
        FxNodeLfo->rate.setCurrentAndTargetValue (rateRamp.getCurrentValue());

    widthRamp.setTargetValue (modulatedKnob (params.knob2, modLaneKnob2, modBlock, modulatedFlags, numSamples, 0.0f, 1.0f));
    stepToneKnobs (hpRamp, lpRamp, modBlock, params, modulatedFlags, numSamples);
    firstUpdate = false;
}

void QvFxNode_TrePan::processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context,
                                             const FxModBlock& modBlock, const FxNodeParams* params,
                                             const bool* modulatedFlags, int numSamples)
{
    processWetAtQuarterLevel (*this, context, modBlock, params, modulatedFlags, numSamples, 4.18f);
}

void QvFxNode_TrePan::lockToTransport()
{
    if (! syncOn || songPositionPpq == nullptr || ! FxNodeLfo->syncToHost)
        return;

    const float ppq = songPositionPpq->load();
    if (ppq < 0.0f)
        return;

    // The song position in LFO cycles at the LFO's tempo.
    auto& lfo = *FxNodeLfo;
    const float cycles = lfo.invSampleRate * lfo.rate.getTargetValue() * lfo.samplesPerBeat * ppq;
    const float t = cycles - std::floor (cycles);

    // Phases on a circle: measure and pull along the shorter way round, so a
    // cycle boundary between the two never sends the LFO backwards.
    float difference = t - lfo.phase;
    difference -= std::round (difference);
    const float distance = std::abs (difference);

    if (rateModulated)
    {
        if (distance < 0.001f)
            lfo.phase = t;
    }
    else if (distance < 0.01f)
    {
        lfo.phase = t;
    }
    else
    {
        lfo.phase += 0.03f * difference;
        lfo.phase -= std::floor (lfo.phase);
    }
}

void QvFxNode_TrePan::renderWet (const juce::dsp::ProcessContextReplacing<float>& context, int numSamples)
{
    lockToTransport();
    runLfo (widthRamp, numSamples);
    const auto& table = shapeIndex == 0 ? sinTable : triTable;

    auto& block = context.getOutputBlock();
    const int channels = juce::jmin ((int) block.getNumChannels(), 2);

    for (int c = 0; c < channels; ++c)
    {
        const float* phase = lfoWork.getChannelPointer ((size_t) c);
        float* samples = block.getChannelPointer ((size_t) c);

        for (int n = 0; n < numSamples; ++n)
            samples[n] *= table (phase[n]);
    }

    if (shapeIndex == 1)
        block.getSubBlock (0, (size_t) numSamples).multiplyBy (1.1f);

    processHighThenLowPass (*hpToneFilter, *lpToneFilter, context, numSamples);
}

void QvFxNode_TrePan::applyParamsNow (FxNodeParams params)
{
    syncOn = params.button1 > 0.0f;
    rateRamp.setCurrentAndTargetValue (rateFromKnob (params.knob1));
    widthRamp.setCurrentAndTargetValue (params.knob2);
    hpRamp.setCurrentAndTargetValue (params.knob3);
    lpRamp.setCurrentAndTargetValue (params.knob4);

    tuneToneKnobs (params.knob3, params.knob4);
}
