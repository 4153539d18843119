#pragma once

#include "fx/FxUnitProcBase.h"
#include "fx/nodes/NodeRamps.h"
#include "dsp/ScopedFlushToZero.h"

// Common steps of the shaping nodes (drive, clipper, lo-fi): the block frame,
// and the HP and LP tone knobs on the one-pole tone filters, each ramp
// advanced one step per block.
class QvShaperNodeBase : public QvFxUnitProcBase
{
protected:
    // The entry of every shaping node, called with the node itself (which
    // names this base a friend, for its private updateParams and shapeBlock):
    // no denormals from decaying filter and envelope states inside the block,
    // the knob update, the node's shaping of the block (tones and output gain
    // included), then a restart if the output went non-finite.
    template <typename Node>
    void processShaped (Node& node, const juce::dsp::ProcessContextReplacing<float>& context,
                        const FxModBlock& modBlock, const FxNodeParams* params, const bool* modulatedFlags,
                        int numSamples)
    {
        const ScopedFlushToZero noDenormals;
        node.updateParams (modBlock, *params, modulatedFlags, numSamples);

        auto block = context.getOutputBlock().getSubBlock (0, (size_t) numSamples);
        const juce::dsp::ProcessContextReplacing<float> blockContext (block);
        node.shapeBlock (block, blockContext, numSamples);

        restartIfNonFinite (context.getOutputBlock(), numSamples);
    }

    // Takes the spec, makes the tone filters, lands the tone ramps on their
    // targets and sets the tone ranges (their tops kept under Nyquist);
    // restarts from the knobs.
    void prepareShaperTones (const juce::dsp::ProcessSpec& spec, float hpLow, float hpLimit, float lpLow, float lpLimit)
    {
        processSpec = spec;
        prepareToneFilters (processSpec);

        const double fs = spec.sampleRate;
        noderamp::prepare (hpRamp, fs, 0.0005);
        noderamp::prepare (lpRamp, fs, 0.0005);

        hpToneLow = hpLow;
        hpToneHigh = noderamp::toneTop (fs, hpLimit, hpLow);
        lpToneLow = lpLow;
        lpToneHigh = noderamp::toneTop (fs, lpLimit, lpLow);
        firstUpdate = true;
    }

    // HP tone on the knob of hpLane and LP on the next knob, with their lanes;
    // one step of each ramp, retuning the filters; ends the first update.
    void stepToneKnobs (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags,
                        int numSamples, int hpLane)
    {
        const int lpLane = hpLane + 1;
        hpRamp.setTargetValue (modulatedKnob (knobOf (params, hpLane), hpLane, modBlock, modulatedFlags, numSamples, 0.0f, 1.0f));
        lpRamp.setTargetValue (modulatedKnob (knobOf (params, lpLane), lpLane, modBlock, modulatedFlags, numSamples, 0.0f, 1.0f));

        noderamp::stepTone (hpRamp, *hpToneFilter, hpToneLow, hpToneHigh, firstUpdate);
        noderamp::stepTone (lpRamp, *lpToneFilter, lpToneLow, lpToneHigh, firstUpdate);
        firstUpdate = false;
    }

    // Output level on knob 4 from -rangeDb to 0 dB, a modulated knob clamped to [lo, hi].
    void setLevelFromKnob (NodeRamp& levelRamp, const FxModBlock& modBlock, const FxNodeParams& params,
                           const bool* modulatedFlags, int numSamples, float rangeDb, float lo, float hi)
    {
        const float level = modulatedKnob (params.knob4, modLaneKnob4, modBlock, modulatedFlags, numSamples, lo, hi);
        levelRamp.setTargetValue (juce::Decibels::decibelsToGain (rangeDb * level - rangeDb));
    }

    // The block through the HP, then the LP tone filter.
    void applyTones (const juce::dsp::ProcessContextReplacing<float>& blockContext, int numSamples)
    {
        processHighThenLowPass (*hpToneFilter, *lpToneFilter, blockContext, numSamples);
    }

    NodeRamp hpRamp { 0.0f };
    NodeRamp lpRamp { 1.0f };

private:
    static float knobOf (const FxNodeParams& params, int lane)
    {
        switch (lane)
        {
            case modLaneKnob1: return params.knob1;
            case modLaneKnob2: return params.knob2;
            case modLaneKnob3: return params.knob3;
            default:           return params.knob4;
        }
    }
};
