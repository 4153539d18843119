/*
 * Reverse delay node. For each channel, input is written into a segment buffer at a counter c
 * running 0..L−1 while the buffer is read at L − c. Each half-segment therefore plays backwards
 * under a window that is zero at the segment's start, middle and end. The reversed signal feeds a
 * feedback delay line, and the line's tap is the output. A new knob time waits until the window is
 * near silent; only then are the segment lengths recomputed.
 */
#include "fx/nodes/RevDelay.h"

#include "fx/DelayNodeParts.h"

#include <cmath>

using namespace delayparts;

// 4.15 rather than 4: the reversed chunks come out a little louder than the simple delay.
QvFxNode_RevDelay::QvFxNode_RevDelay() : QvDelayNodeBase (4.15f)
{
    // Two half-sine lobes over 0..2046: zeros at a segment's start, middle and end.
    for (int i = 0; i < windowSize; ++i)
        windowTable[i] = std::abs (std::sin (juce::MathConstants<float>::pi * (float) i / 1023.0f));
    // The extra zero entry is the interpolation neighbour for index 2047.
    windowTable[windowSize] = 0.0f;
}

void QvFxNode_RevDelay::prepare (const juce::dsp::ProcessSpec& spec)
{
    prepareDelayNode (spec, 200.0f, 18000.0f, 40.0f);
    const float fs = (float) spec.sampleRate;

    // The right time reaches 1.3 s: the delay line needs that plus its
    // interpolation neighbour, the segment buffer that plus one sample.
    prepareRingBuffer (ringLengthFor (spec.sampleRate, 1.3f, 3));
    reverseBuffer.setSize (2, juce::jmax (ringLengthFor (spec.sampleRate, 1.0f, 5000), ringLengthFor (spec.sampleRate, 1.3f, 2)));
    reverseBuffer.clear();

    // At 48 kHz these are 24 and 480 steps. crossFeed steps once per block, so its glide spans 24
    // blocks.
    crossFeed.reset ((int) std::floor (fs * 0.0005f));
    windowGain.reset ((int) std::floor (fs * 0.01f));
    segmentCounter[0] = segmentCounter[1] = 0;
}

void QvFxNode_RevDelay::reset()
{
    QvDelayNodeBase::reset();
    reverseBuffer.clear();
    segmentCounter[0] = segmentCounter[1] = 0;
}

void QvFxNode_RevDelay::applyParamsNow (FxNodeParams params)
{
    setTonesNow (params);
    retuneToneFilters();
}

// Example: 0.5 s at 48 kHz gives L = 24000; the inverse maps the counter onto the window.
void QvFxNode_RevDelay::setSegmentLength (int channel)
{
    // Bounded by the buffer so that the read position L - c stays inside it.
    segmentLength[channel] = juce::jlimit (1, reverseBuffer.getNumSamples() - 1,
                                           (int) std::floor (segmentTime[channel] * (float) processSpec.sampleRate));
    segmentInverse[channel] = 1.0f / (float) segmentLength[channel];
}

void QvFxNode_RevDelay::updateParams (const FxModBlock& modBlock, const FxNodeParams& p, const bool* flags,
                                      int numSamples)
{
    const float time = knobDelaySeconds (p.knob1, p.button1 != 0.0f);

    // When knob2 is off centre, left and right get separate segment lengths. At centre, both
    // channels share the left ones.
    auxFlag = p.knob2 != 0.5f;
    perChannelSegment = auxFlag;
    setDelayTimes (time, time * rightTimeFactor (p.knob2));

    if (firstUpdate)
    {
        segmentTime[0] = leftTime;
        segmentTime[1] = rightTime;
        setSegmentLength (0);
        setSegmentLength (1);
    }

    crossFeed.setTargetValue (p.button3);

    feedbackAmount.setTargetValue (flags[modLaneKnob3]
                                       ? modulatedKnob (p.knob3, modLaneKnob3, modBlock, flags, numSamples, 0.0001f, 0.999999f)
                                       : juce::jlimit (0.01f, 1.0f, p.knob3));

    // Adds the lane's largest value in the block, then scales the sum by 0.9998 and adds 0.0001.
    // Knob 0.5 with a peak of 0.2 gives 0.69996.
    const float cutoff = flags[modLaneKnob4]
                             ? (p.knob4 + laneMaximum (modBlock, modLaneKnob4, numSamples)) * 0.9998f + 0.0001f
                             : p.knob4;
    updateTone (cutoff, p.button4 != 0.0f);
}

void QvFxNode_RevDelay::fillTimeSignals (const FxModBlock& modBlock, const bool* flags, int numSamples)
{
    const float* rightSource = nullptr;

    // Overwrites knob2's lane in place. A lane value of 0.5 with rightTime 0.4 gives 0.55, kept
    // within 0.03..1. The scratch copy becomes the right time source.
    if (flags[modLaneKnob2])
    {
        float* lane = modBlock.getChannelPointer (modLaneKnob2);
        float* scratch = modBlock.getChannelPointer (modLaneScratch);
        for (int i = 0; i < numSamples; ++i)
        {
            lane[i] = juce::jlimit (0.03f, 1.0f, lane[i] * 0.3f + rightTime);
            scratch[i] = lane[i];
        }
        rightSource = scratch;
        auxFlag = true;
    }

    followTimes (modBlock, flags, numSamples, rightSource, 0.05f, 1.0f);
}

void QvFxNode_RevDelay::runDelayLoop (juce::dsp::AudioBlock<float>& block, const FxModBlock& modBlock,
                                      const bool* flags, int numChannels, int numSamples, float duck)
{
    // Read once per block. Example: 0.5 becomes 0.5^0.8 × 1.05 ≈ 0.60.
    const float gain = std::pow (feedbackAmount.getNextValue(), 0.8f) * 1.05f;
    fillTimeSignals (modBlock, flags, numSamples);
    const float cross = crossFeed.getNextValue();

    const float knobTimes[2] = { leftTime, rightTime };
    auto loop = openLoop();

    for (int i = 0; i < numSamples; ++i)
    {
        const float windowLevel = windowGain.getNextValue();
        float reversed[2] = { 0.0f, 0.0f };
        float times[2] = { 0.0f, 0.0f };

        for (int j = 0; j < numChannels; ++j)
        {
            times[j] = followerWork.getSample (auxFlag ? j : 0, i);

            // segmentPending is shared, so only one change is in flight. If both channels change,
            // right's change is taken after left's lands.
            if (knobTimes[j] != segmentTime[j] && ! segmentPending)
            {
                segmentTime[j] = juce::jmax (knobTimes[j], 0.01f);
                segmentPending = true;
                windowGain.setTargetValue (0.0f);
            }

            const int k = perChannelSegment ? j : 0;
            if (segmentCounter[k] >= segmentLength[k])
                segmentCounter[j] = 0;
            if (k != j)
                segmentCounter[j] = 0; // unused while shared; kept from running away
            const int c = segmentCounter[k];

            float* recorded = reverseBuffer.getWritePointer (j);
            recorded[c] = block.getSample (j, i);

            // A segment sweeps both window lobes. Example: L 1000 and c 250 give x 511.5, index
            // 511 and f 0.5, near the first lobe's peak, and the read index is 750.
            const float x = (float) c * segmentInverse[k] * 2046.0f;
            const float floored = std::floor (x);
            const int index = juce::jlimit (0, windowSize - 1, (int) floored);
            const float f = x - floored;
            const float level = ((1.0f - f) * windowTable[index] + f * windowTable[index + 1]) * windowLevel;

            // The swap happens only where the output is near silent, at a lobe zero or after
            // windowGain fades. Both channels' lengths are updated together.
            if (segmentPending && level < 0.006f)
            {
                segmentPending = false;
                windowGain.setTargetValue (1.0f);
                for (int jj = 0; jj < numChannels; ++jj)
                    setSegmentLength (jj);
            }

            // For c below L/2, the read walks back through the previous pass's second half, which
            // is not yet overwritten. Above L/2 it walks back through this pass's first half. At c
            // = 0 the index L lies outside this length's writes, but the window is zero there.
            reversed[j] = level * recorded[juce::jmax (0, segmentLength[k] - c)];
        }

        ++segmentCounter[0];
        ++segmentCounter[1];

        float tap[2] = { 0.0f, 0.0f };
        for (int j = 0; j < numChannels; ++j)
            tap[j] = loop.read (j, times[j]);

        float fb[2] = { 0.0f, 0.0f };
        crossedFeedback (tap, fb, gain, cross, numChannels);

        for (int j = 0; j < numChannels; ++j)
        {
            // Reversed audio goes into the line rather than straight to the output, so the first
            // reversed chunk is heard one delay time later.
            loop.write (j, (reversed[j] + fb[j]) * duck);
            block.setSample (j, i, tap[j]);
        }
    }

    closeLoop (loop);
}
