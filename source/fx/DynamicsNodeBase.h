#pragma once

#include "fx/FxUnitProcBase.h"
#include "fx/nodes/NodeRamps.h"

// Common controls of the compressor and the gate: threshold on knob 1, attack
// and release times on knobs 2 and 3, output gain (0..+12 dB) on knob 4, each
// ramped one step per block; threshold and output over 1 ms, the times over
// 2 ms. Both detect on the linked level (fx/nodes/LinkedLevel.h), worked out
// in the follower block.
class QvDynamicsNodeBase : public QvFxUnitProcBase
{
protected:
    explicit QvDynamicsNodeBase (float thresholdStart) : thresholdRamp (thresholdStart) {}

    // Takes the spec, sizes the follower block and lands the ramps on their targets.
    void prepareDynamics (const juce::dsp::ProcessSpec& spec)
    {
        processSpec = spec;
        prepareFollower (spec, 0.1f, 0.35f);

        const double fs = spec.sampleRate;
        noderamp::prepare (thresholdRamp, fs, 0.001);
        noderamp::prepare (outputRamp, fs, 0.001);
        noderamp::prepare (attackRamp, fs, 0.002);
        noderamp::prepare (releaseRamp, fs, 0.002);
    }

    // Which ramps took a step, so the node recomputes what follows them.
    struct ControlSteps
    {
        bool threshold, attack, release;
    };

    // New targets from the knobs and their lanes and one step of each ramp; a
    // modulated attack or release knob is clamped to the node's range.
    ControlSteps stepControls (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags,
                               int numSamples, juce::Range<float> attackRange, juce::Range<float> releaseRange)
    {
        const auto knob = [&] (float value, int lane, juce::Range<float> range)
        { return modulatedKnob (value, lane, modBlock, modulatedFlags, numSamples, range.getStart(), range.getEnd()); };

        ControlSteps steps {};
        steps.threshold = noderamp::stepTowards (thresholdRamp, knob (params.knob1, modLaneKnob1, { 0.0f, 1.0f }));
        steps.attack = noderamp::stepTowards (attackRamp, knob (params.knob2, modLaneKnob2, attackRange));
        steps.release = noderamp::stepTowards (releaseRamp, knob (params.knob3, modLaneKnob3, releaseRange));

        outputRamp.setTargetValue (juce::Decibels::decibelsToGain (knob (params.knob4, modLaneKnob4, { 0.0f, 1.0f }) * 12.0f));
        return steps;
    }

    NodeRamp thresholdRamp;
    NodeRamp outputRamp { 0.0f };
    NodeRamp attackRamp { 0.5f };
    NodeRamp releaseRamp { 0.5f };
};
