#pragma once

#include "fx/FxUnitProcBase.h"
#include "fx/nodes/ToneKnobRamp.h"
#include "dsp/ScopedFlushToZero.h"
#include "dsp/ExpSkew.h"

#include <cmath>

// Common steps of the LFO nodes (chorus, flanger, phaser, tremolo/pan): the
// block frame around the wet path, the LFO's rate and phase steps and the
// HP/LP tone knobs, each ramp advanced one step per block.
class QvLfoNodeBase : public QvFxUnitProcBase
{
protected:
    // The entry of every LFO node, called with the node itself (which names
    // this base a friend, for its private updateParams and renderWet): nothing
    // until prepare has made the LFO; then, with flush-to-zero on, the knob
    // update, and the wet path on the block scaled to a quarter (head-room for
    // feedback), lifted back by the node's make-up gain.
    template <typename Node>
    void processWetAtQuarterLevel (Node& node, const juce::dsp::ProcessContextReplacing<float>& context,
                                   const FxModBlock& modBlock, const FxNodeParams* params, const bool* modulatedFlags,
                                   int numSamples, float makeUp)
    {
        if (FxNodeLfo == nullptr || numSamples <= 0)
            return;

        // Decaying filter and feedback states rely on flush-to-zero.
        const ScopedFlushToZero noDenormals;
        node.updateParams (modBlock, *params, modulatedFlags, numSamples);

        auto block = context.getOutputBlock().getSubBlock (0, (size_t) numSamples);
        block.multiplyBy (0.25f);
        node.renderWet (context, numSamples);
        block.multiplyBy (makeUp);

        restartIfNonFinite (context.getOutputBlock(), numSamples);
    }

    // Takes the spec, makes the tone filters and the LFO and sets the tone
    // ranges: LP from lpLow up to lpLimit or Nyquist, HP from hpLow to 1 kHz.
    void prepareLfoNode (const juce::dsp::ProcessSpec& spec, float lpLow, float lpLimit, float hpLow)
    {
        processSpec = spec;
        prepareToneFilters (processSpec);
        prepareLfo (processSpec);

        lpToneLow = lpLow;
        lpToneHigh = juce::jmax (juce::jmin ((float) spec.sampleRate * 0.5f, lpLimit), lpLow);
        hpToneLow = hpLow;
        hpToneHigh = 1000.0f;

        // New filters and LFO: tune them from the knobs on the next block,
        // with the control-rate updates counted from its first sample.
        firstUpdate = true;
        controlCountdown = 0;
    }

    // Sets the LFO to the exponential position of v in [lowHz, highHz].
    void setLfoRate (float v, float lowHz, float highHz)
    {
        FxNodeLfo->rate.setCurrentAndTargetValue (expInterpolate (lowHz, highHz, v));
    }

    // One block step of the rate ramp towards v (always on the first block),
    // the LFO following the ramp on [lowHz, highHz].
    void stepLfoRate (BlockRamp& rateRamp, float v, float lowHz, float highHz)
    {
        if (noderamp::stepTowards (rateRamp, v, firstUpdate))
            setLfoRate (rateRamp.getCurrentValue(), lowHz, highHz);
    }

    // Runs the LFO over the block into lfoWork, the second channel's phase
    // half the width ramp's next value ahead.
    void runLfo (BlockRamp& widthRamp, int numSamples)
    {
        FxNodeLfo->secondChannelOffset = widthRamp.getNextValue() * 0.5f;
        generatePhase (*FxNodeLfo, lfoWork, numSamples);
    }

    // Both channels' LFO phases through the sweep shape, scaled per sample by
    // the depth ramp.
    void shapeSweep (const juce::dsp::LookupTableTransform<float>& shape, juce::LinearSmoothedValue<float>& depthRamp,
                     int numSamples)
    {
        float* sweep[2] = { lfoWork.getChannelPointer (0), lfoWork.getChannelPointer (1) };

        for (int n = 0; n < numSamples; ++n)
        {
            const float depth = depthRamp.getNextValue();
            sweep[0][n] = shape (sweep[0][n]) * depth;
            sweep[1][n] = shape (sweep[1][n]) * depth;
        }
    }

    // One block step of both tone ramps, retuning their filters (always on
    // the first block).
    void stepToneRamps (BlockRamp& hpRamp, BlockRamp& lpRamp)
    {
        stepToneRamp (hpRamp, *hpToneFilter, hpToneLow, hpToneHigh, firstUpdate);
        stepToneRamp (lpRamp, *lpToneFilter, lpToneLow, lpToneHigh, firstUpdate);
    }

    // HP on knob 3 and LP on knob 4, with their lanes, then one ramp step each.
    void stepToneKnobs (BlockRamp& hpRamp, BlockRamp& lpRamp, const FxModBlock& modBlock, const FxNodeParams& params,
                        const bool* modulatedFlags, int numSamples)
    {
        hpRamp.setTargetValue (modulatedKnob (params.knob3, modLaneKnob3, modBlock, modulatedFlags, numSamples, 0.0f, 1.0f));
        lpRamp.setTargetValue (modulatedKnob (params.knob4, modLaneKnob4, modBlock, modulatedFlags, numSamples, 0.0f, 1.0f));
        stepToneRamps (hpRamp, lpRamp);
    }

    // Tunes both tone filters straight to the knobs (applyParamsNow); nothing
    // before prepare.
    void tuneToneKnobs (float hpKnob, float lpKnob)
    {
        if (hpToneFilter == nullptr)
            return;

        tuneToneFilter (*hpToneFilter, hpKnob, hpToneLow, hpToneHigh);
        tuneToneFilter (*lpToneFilter, lpKnob, lpToneLow, lpToneHigh);
    }

    // Sweep shapes: a triangle squared, so the sweep slows at both ends;
    // the inside variant never quite reaches 0 or 1.
    static float squaredTriangle (float x)
    {
        const float t = 1.0f - 2.0f * std::abs (x - 0.5f);
        return t * t;
    }

    static float squaredTriangleInside (float x)
    {
        return juce::jlimit (0.000001f, 0.999999f, squaredTriangle (x));
    }
};
