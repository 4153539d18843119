#pragma once

#include "fx/FxUnitProcBase.h"
#include "dsp/NodeDelayLine.h"

// Resonant comb: a 10-25 ms feedback delay whose loop holds the saturator, a
// fixed band-limiting filter pair and an allpass with its own 10-25 ms delay.
// XFB feeds each channel's loop from the other and detunes the right channel.
// Output 0.3 x input plus 1.3 x the allpass output.
class QvFxNode_Comb : public QvFxUnitProcBase
{
public:
    QvFxNode_Comb();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context, const FxModBlock& modBlock,
                                const FxNodeParams* params, const bool* modulatedFlags, int numSamples) override;
    void applyParamsNow (FxNodeParams params) override;

private:
    // A delay knob that moves unmodulated is crossfaded to, the line read at
    // both times, instead of gliding there: a glide sweeps the comb's
    // resonances across whatever plays, which swells. A modulated delay
    // follows the follower's glide, the sweep being its sound.
    struct DelayFade
    {
        float heard = 0.0f;   // normalised delay read while no fade runs
        float next = 0.0f;    // normalised delay faded to
        float toNext = 0.0f;  // 0 .. 1 while fading
        bool fading = false;

        void start (float target) noexcept;
        void land() noexcept;
    };

    void updateParams (const FxModBlock& modBlock, const FxNodeParams& p, const bool* flags, int numSamples);
    void runCombLoop (juce::dsp::AudioBlock<float>& block, int numChannels, int numSamples);

    float combInput[2] = { 0.0f, 0.0f };    // written into line A at the next sample
    float allpassInput[2] = { 0.0f, 0.0f };  // written into line B at the next sample
    float allpassOutput[2] = { 0.0f, 0.0f }; // written into lineBOutput at the next sample
    float combTimeA = 0.0f;
    float combTimeB = 0.0f;
    bool crossFeedOn = false;
    // 0 plain, 1 crossed; a switch blends the loop's source and the right
    // channel's plain and detuned reads over 300 ms per sample, since a jump
    // of either clicks.
    juce::LinearSmoothedValue<float> crossFeed { 0.0f };
    juce::LinearSmoothedValue<float> feedbackAmount { 0.5f }; // per block
    juce::LinearSmoothedValue<float> toneAmount { 0.5f };     // allpass coefficient, per block
    NodeDelayLine lineA;
    NodeDelayLine lineB;       // the allpass's input, delayed by its time
    NodeDelayLine lineBOutput; // the allpass's output, delayed the same
    DelayFade delayFades[2]; // line A, line B
    bool delayModulated[2] = { false, false };
    float delayKnob[2] = { 0.0f, 0.0f };      // the block's clipped knobs
    float followerLast[2] = { 0.0f, 0.0f };   // the follower's last value
    float fadeStep = 1.0f / 2400.0f;
};
