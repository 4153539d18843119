/*
 * Runs the ping-pong delay. updateParams sets separate left and right times, feedback and tone.
 * fillTimeSignals writes each side's per-sample time into followerWork. runDelayLoop turns
 * feedback into a gain, and the loop template then reads both taps of each sample before writing.
 * Each side receives the other side's clipped tap, and the block is replaced by the taps alone.
 */
#include "fx/nodes/PingPongDelay.h"

#include "fx/DelayNodeParts.h"
#include "dsp/SoftClip.h"

#include <cmath>

using namespace delayparts;

QvFxNode_PingPongDelay::QvFxNode_PingPongDelay() : QvDelayNodeBase (4.0f) {}

void QvFxNode_PingPongDelay::prepare (const juce::dsp::ProcessSpec& spec)
{
    prepareDelayNode (spec, 200.0f, 18000.0f, 25.0f);
    prepareRingBuffer (ringLengthFor (spec.sampleRate, 1.3f, 0));
}

void QvFxNode_PingPongDelay::updateParams (const FxModBlock& modBlock, const FxNodeParams& p, const bool* flags,
                                           int numSamples)
{
    // Left time comes from knob 1 and button 1, right time from knob 2 and button 2.
    setDelayTimes (knobDelaySeconds (p.knob1, p.button1 != 0.0f), knobDelaySeconds (p.knob2, p.button2 != 0.0f));

    feedbackAmount.setTargetValue (flags[modLaneKnob3]
                                       ? modulatedKnob (p.knob3, modLaneKnob3, modBlock, flags, numSamples, 0.0001f, 0.999999f)
                                       : juce::jlimit (0.0001f, 0.999999f, p.knob3));

    // With modulation, the knob plus the lane's maximum is scaled into 0.0001 to 0.9999 when the
    // sum lies in 0 to 1. A sum of 0.5 gives 0.50005.
    const float cutoff = flags[modLaneKnob4]
                             ? (p.knob4 + laneMaximum (modBlock, modLaneKnob4, numSamples)) * 0.999899f + 0.0001f
                             : p.knob4;
    updateTone (cutoff, p.button4 != 0.0f);
}

void QvFxNode_PingPongDelay::fillTimeSignals (const FxModBlock& modBlock, const bool* flags, int numSamples)
{
    const float times[2] = { leftTime, rightTime };

    for (int c = 0; c < 2; ++c)
    {
        float* work = followerWork.getChannelPointer ((size_t) c);

        if (flags[modLaneKnob1 + c])
        {
            float* lane = modBlock.getChannelPointer ((size_t) (modLaneKnob1 + c));
            // The modulation lane is shaped in place, then added to the side's time and clamped to
            // 0.03 to 0.999999.
            signedSquareInPlace (lane, numSamples, 1.0f);
            for (int i = 0; i < numSamples; ++i)
                work[i] = juce::jlimit (0.03f, 0.999999f, lane[i] + times[c]);
        }
        else
        {
            juce::FloatVectorOperations::fill (work, times[c], numSamples);
        }
    }

    // The second argument is true only when neither time lane is modulated.
    smoothTimes (numSamples, ! flags[modLaneKnob1] && ! flags[modLaneKnob2]);
}

namespace
{
template <int numChannels>
void pingPongLoop (DelayLoop& loop, juce::dsp::AudioBlock<float>& block, const float* const (&times)[2],
                   int numSamples, float gain, float duck)
{
    // For a mono block, both pointers refer to channel 0.
    float* x[2] = { block.getChannelPointer (0), block.getChannelPointer ((size_t) juce::jmax (0, numChannels - 1)) };

    for (int i = 0; i < numSamples; ++i)
    {
        float tap[2] = { 0.0f, 0.0f };
        for (int j = 0; j < numChannels; ++j)
            tap[j] = loop.read (j, times[j][i]);

        // Always crossed: each side repeats what the other side played.
        float fb[2] = { 0.0f, 0.0f };
        if (numChannels == 2)
        {
            fb[0] = softClipRational (gain * tap[1]);
            fb[1] = softClipRational (gain * tap[0]);
        }
        else
        {
            fb[0] = softClipRational (gain * tap[0]);
        }

        for (int j = 0; j < numChannels; ++j)
        {
            // Each line takes the input plus the crossed feedback, scaled by duck. The output is
            // the tap only, written after the input has been read.
            loop.write (j, (x[j][i] + fb[j]) * duck);
            x[j][i] = tap[j];
        }
    }
}
} // namespace

void QvFxNode_PingPongDelay::runDelayLoop (juce::dsp::AudioBlock<float>& block, const FxModBlock& modBlock,
                                           const bool* flags, int numChannels, int numSamples, float duck)
{
    // Feedback near 1 gives a gain of 1.08, and 0.5 gives 0.5^0.8 × 1.08 ≈ 0.62.
    const float gain = std::pow (feedbackAmount.getNextValue(), 0.8f) * 1.08f;
    fillTimeSignals (modBlock, flags, numSamples);

    const float* const times[2] = { followerWork.getChannelPointer (0), followerWork.getChannelPointer (1) };
    auto loop = openLoop();
    // Any other channel count skips the loop, leaving the block as it came.
    if (numChannels == 2)
        pingPongLoop<2> (loop, block, times, numSamples, gain, duck);
    else if (numChannels == 1)
        pingPongLoop<1> (loop, block, times, numSamples, gain, duck);
    closeLoop (loop);
}
