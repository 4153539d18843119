#pragma once

#include "fx/DelayNodeBase.h"

// Stereo delay with separate left (Ping) and right (Pong) times, each free or
// tempo-synced, whose feedback always crosses so repeats alternate sides.
// Outputs the wet signal only.
class QvFxNode_PingPongDelay : public QvDelayNodeBase
{
public:
    QvFxNode_PingPongDelay();

    void prepare (const juce::dsp::ProcessSpec& spec) override;

private:
    void updateParams (const FxModBlock& modBlock, const FxNodeParams& p, const bool* flags, int numSamples) override;
    void fillTimeSignals (const FxModBlock& modBlock, const bool* flags, int numSamples);
    void runDelayLoop (juce::dsp::AudioBlock<float>& block, const FxModBlock& modBlock, const bool* flags,
                       int numChannels, int numSamples, float duck) override;
};
