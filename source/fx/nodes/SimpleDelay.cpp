#include "fx/nodes/SimpleDelay.h"

#include "fx/DelayNodeParts.h"

#include <cmath>

using namespace delayparts;

QvFxNode_SimpleDelay::QvFxNode_SimpleDelay() : QvDelayNodeBase (4.0f) {}

void QvFxNode_SimpleDelay::prepare (const juce::dsp::ProcessSpec& spec)
{
    prepareDelayNode (spec, 250.0f, 17000.0f, 25.0f);
    const float fs = (float) spec.sampleRate;

    // The right time reaches 1.3 s; the interpolated read needs that delay
    // plus one more sample inside the circular line, hence the extra slots.
    prepareRingBuffer (ringLengthFor (spec.sampleRate, 1.3f, 3));
    crossFeed.reset ((int) std::floor (fs * 0.0005f));
}

void QvFxNode_SimpleDelay::updateParams (const FxModBlock& modBlock, const FxNodeParams& p, const bool* flags,
                                         int numSamples)
{
    const float time = knobDelaySeconds (p.knob1, p.button1 != 0.0f);

    auxFlag = p.knob2 != 0.5f;
    setDelayTimes (time, time * rightTimeFactor (p.knob2));

    crossFeed.setTargetValue (p.button3);

    feedbackAmount.setTargetValue (flags[modLaneKnob3]
                                       ? modulatedKnob (p.knob3, modLaneKnob3, modBlock, flags, numSamples, 0.0001f, 0.9999f)
                                       : juce::jlimit (0.01f, 1.0f, p.knob3));

    // Unclamped here: the tone ramp's value is clamped where it tunes the filter.
    const float cutoff = p.knob4 + (flags[modLaneKnob4] ? laneMaximum (modBlock, modLaneKnob4, numSamples) : 0.0f);
    updateTone (cutoff, p.button4 != 0.0f);
}

void QvFxNode_SimpleDelay::fillTimeSignals (const FxModBlock& modBlock, const bool* flags, int numSamples)
{
    const float* rightSource = nullptr;

    if (flags[modLaneKnob2])
    {
        float* lane = modBlock.getChannelPointer (modLaneKnob2);
        float* scratch = modBlock.getChannelPointer (modLaneScratch);
        signedSquareInPlace (lane, numSamples, 0.3f);
        for (int i = 0; i < numSamples; ++i)
        {
            lane[i] = juce::jlimit (0.03f, 0.999999f, lane[i] + rightTime);
            scratch[i] = lane[i];
        }
        rightSource = scratch;
        auxFlag = true;
    }

    followTimes (modBlock, flags, numSamples, rightSource, 0.03f, 0.999999f);
}

namespace
{
template <int numChannels>
void simpleDelayLoop (DelayLoop& loop, juce::dsp::AudioBlock<float>& block, const float* const (&times)[2],
                      int numSamples, float gain, float cross, float duck)
{
    float* x[2] = { block.getChannelPointer (0), block.getChannelPointer ((size_t) juce::jmax (0, numChannels - 1)) };

    for (int i = 0; i < numSamples; ++i)
    {
        float tap[2] = { 0.0f, 0.0f };
        for (int j = 0; j < numChannels; ++j)
            tap[j] = loop.read (j, times[j][i]);

        float fb[2] = { 0.0f, 0.0f };
        crossedFeedback (tap, fb, gain, cross, numChannels);

        for (int j = 0; j < numChannels; ++j)
        {
            loop.write (j, (x[j][i] + fb[j]) * duck);
            x[j][i] = tap[j];
        }
    }
}
} // namespace

void QvFxNode_SimpleDelay::runDelayLoop (juce::dsp::AudioBlock<float>& block, const FxModBlock& modBlock,
                                         const bool* flags, int numChannels, int numSamples, float duck)
{
    const float gain = std::pow (feedbackAmount.getNextValue(), 0.8f) * 1.08f;
    fillTimeSignals (modBlock, flags, numSamples);
    const float cross = crossFeed.getNextValue();

    const float* const times[2] = { followerWork.getChannelPointer (0),
                                    followerWork.getChannelPointer (auxFlag ? 1 : 0) };
    auto loop = openLoop();
    if (numChannels == 2)
        simpleDelayLoop<2> (loop, block, times, numSamples, gain, cross, duck);
    else if (numChannels == 1)
        simpleDelayLoop<1> (loop, block, times, numSamples, gain, cross, duck);
    closeLoop (loop);
}
