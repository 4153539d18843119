#pragma once

#include "fx/DelayNodeParts.h"
#include "fx/FxUnitProcBase.h"

// Common body of the feedback delays (simple, ping-pong, multi-tap, reverse):
// the block frame with its duck and make-up gain, the left/right knob times,
// the feedback ramp and the HP/LP tone pair in the loop.
class QvDelayNodeBase : public QvFxUnitProcBase
{
public:
    // Runs updateParams, then the node's loop on the input at a quarter level
    // under the duck gain, then lifts the output by outputGain.
    void processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context, const FxModBlock& modBlock,
                                const FxNodeParams* params, const bool* modulatedFlags, int numSamples) final;

    // Clears the ring, lands the tone ramps on their targets with fresh
    // filters and lifts the duck.
    void reset() override;
    // Tone straight to the knob with fresh filters; the output fades in.
    void applyParamsNow (FxNodeParams params) override;

protected:
    explicit QvDelayNodeBase (float outputGainToUse);

    // Sets the block's targets; firstUpdate holds only on the first call after prepare.
    virtual void updateParams (const FxModBlock& modBlock, const FxNodeParams& p, const bool* flags,
                               int numSamples) = 0;
    virtual void runDelayLoop (juce::dsp::AudioBlock<float>& block, const FxModBlock& modBlock, const bool* flags,
                               int numChannels, int numSamples, float duck) = 0;

    // Takes the spec, sets up follower, tone filters and ramps (duck 1 ms,
    // feedback and tone 0.5 ms) and restarts from the knobs. Tone ranges: LP
    // [lpLow, min (lpHighest, Nyquist)], HP [hpLow, 1500 Hz].
    void prepareDelayNode (const juce::dsp::ProcessSpec& spec, float lpLow, float lpHighest, float hpLow);

    // Puts the tone ramps straight on the knob (HP when button4 is on).
    void setTonesNow (const FxNodeParams& params);
    // Tunes both tone filters to the ramps' current values.
    void retuneToneFilters();
    // Retunes and clears the tone filters' states.
    void snapToneFilters();

    // Knob time in seconds, 30 ms to 1 s, free or tempo-synced.
    float knobDelaySeconds (float knob, bool sync) const;
    // Takes new left/right times, ducking while they change; on the first
    // update also presets the follower to them.
    void setDelayTimes (float left, float right);
    // Sets the tone ramps towards cutoff (HP or LP) and takes one step.
    void updateTone (float cutoff, bool highPass);
    // Feeds the follower the left time and the right time (per sample from
    // rightLane when given, else rightTime), with the Time lane's signed-square
    // offset added to both and clamped to [lo, hi]; then runs the follower.
    void followTimes (const FxModBlock& modBlock, const bool* flags, int numSamples, const float* rightLane, float lo,
                      float hi);
    // Duck gain for this block; once the duck has settled it heads back to 1.
    float nextDuck();

    // Runs the follower over the block's times; constant times it no longer
    // moves towards only fill the block.
    void smoothTimes (int numSamples, bool constantTimes);

    // The ring and tone pair for one block's loop, and taking them back
    // (which also flushes settled tone states).
    delayparts::DelayLoop openLoop() const;
    void closeLoop (const delayparts::DelayLoop& loop);

    int intDelay[2] = { 0, 0 };
    float fracDelay[2] = { 0.0f, 0.0f };
    float lastTime[2] = { 0.0f, 0.0f };
    float leftTime = 0.0f;
    float rightTime = 0.0f;

    // Advance at most one step per block.
    juce::LinearSmoothedValue<float> duckGain { 1.0f };
    juce::LinearSmoothedValue<float> feedbackAmount { 0.5f };
    juce::LinearSmoothedValue<float> hpTone { 0.0f };
    juce::LinearSmoothedValue<float> lpTone { 1.0f };

private:
    const float outputGain;
};
