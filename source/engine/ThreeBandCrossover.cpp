#include "engine/ThreeBandCrossover.h"

#include <cmath>

namespace
{
float expMap (float lowHz, float highHz, float value) noexcept
{
    const float lnLow = std::log (lowHz);
    return std::exp (lnLow + (std::log (highHz) - lnLow) * juce::jlimit (0.0f, 1.0f, value));
}
}

float ThreeBandCrossover::lowMidHzFromNormalised (float value) noexcept  { return expMap (50.0f, 1300.0f, value); }
float ThreeBandCrossover::midHighHzFromNormalised (float value) noexcept { return expMap (1400.0f, 14000.0f, value); }

void ThreeBandCrossover::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    splitLowMid.prepare (spec);
    splitMidHigh.prepare (spec);
    splitCompensation.prepare (spec);
    splitsPlaced = false;
}

void ThreeBandCrossover::reset() noexcept
{
    splitLowMid.reset();
    splitMidHigh.reset();
    splitCompensation.reset();
}

// Sample by sample through the three splits, the channels side by side and
// every state in a local for the whole block: no work buffers, so no limit on
// the block length, and nothing an output store could alias. Both inputs of a
// sample are read before its outputs are written (the input may be an output).
template <size_t channels>
void ThreeBandCrossover::runSplits (const juce::dsp::AudioBlock<const float>& input,
                                    const juce::dsp::AudioBlock<float>& low,
                                    const juce::dsp::AudioBlock<float>& mid,
                                    const juce::dsp::AudioBlock<float>& high,
                                    const Lengths& lengths) noexcept
{
    const auto kLowMid = splitLowMid.getCoefficients();
    const auto kMidHigh = splitMidHigh.getCoefficients();
    const auto kCompensation = splitCompensation.getCoefficients();

    const float* in[channels];
    float* lowOut[channels];
    float* midOut[channels];
    float* highOut[channels];
    std::array<float, 3> lm[channels], mh[channels], cp[channels];

    for (size_t ch = 0; ch < channels; ++ch)
    {
        in[ch] = input.getChannelPointer (ch);
        lowOut[ch] = low.getChannelPointer (ch);
        midOut[ch] = mid.getChannelPointer (ch);
        highOut[ch] = high.getChannelPointer (ch);
        lm[ch] = splitLowMid.channelState (ch);
        mh[ch] = splitMidHigh.channelState (ch);
        cp[ch] = splitCompensation.channelState (ch);
    }

    auto bandsAt = [&] (size_t i, float (&lowBand)[channels], float (&midBand)[channels], float (&highBand)[channels])
    {
        float x[channels];
        for (size_t ch = 0; ch < channels; ++ch)
            x[ch] = in[ch][i];

        for (size_t ch = 0; ch < channels; ++ch)
        {
            float lowPart, upperPart, lowLow, lowHigh;
            CrossoverFilter::split (kLowMid, lm[ch][0], lm[ch][1], lm[ch][2], x[ch], lowPart, upperPart);
            CrossoverFilter::split (kMidHigh, mh[ch][0], mh[ch][1], mh[ch][2], upperPart, midBand[ch], highBand[ch]);
            CrossoverFilter::split (kCompensation, cp[ch][0], cp[ch][1], cp[ch][2], lowPart, lowLow, lowHigh);
            lowBand[ch] = lowLow + lowHigh;
        }
    };

    const auto common = juce::jmin (lengths.low, lengths.mid, lengths.high);
    size_t i = 0;

    for (; i < common; ++i)
    {
        float l[channels], m[channels], h[channels];
        bandsAt (i, l, m, h);

        for (size_t ch = 0; ch < channels; ++ch)
        {
            lowOut[ch][i] = l[ch];
            midOut[ch][i] = m[ch];
            highOut[ch][i] = h[ch];
        }
    }

    // Past the shortest output the splits still run to the end of the input.
    for (; i < lengths.input; ++i)
    {
        float l[channels], m[channels], h[channels];
        bandsAt (i, l, m, h);

        for (size_t ch = 0; ch < channels; ++ch)
        {
            if (i < lengths.low)  lowOut[ch][i] = l[ch];
            if (i < lengths.mid)  midOut[ch][i] = m[ch];
            if (i < lengths.high) highOut[ch][i] = h[ch];
        }
    }

    for (size_t ch = 0; ch < channels; ++ch)
    {
        splitLowMid.channelState (ch) = lm[ch];
        splitMidHigh.channelState (ch) = mh[ch];
        splitCompensation.channelState (ch) = cp[ch];
    }
}

void ThreeBandCrossover::process (const juce::dsp::AudioBlock<const float>& input,
                                  const juce::dsp::AudioBlock<float>& low,
                                  const juce::dsp::AudioBlock<float>& mid,
                                  const juce::dsp::AudioBlock<float>& high,
                                  float lowMidHz, float midHighHz, int numSamples) noexcept
{
    if (! splitsPlaced)
    {
        splitLowMid.snapCutoff (lowMidHz);
        splitMidHigh.snapCutoff (midHighHz);
        splitCompensation.snapCutoff (midHighHz);
        splitsPlaced = true;
    }

    splitLowMid.beginBlock (lowMidHz);
    splitMidHigh.beginBlock (midHighHz);
    splitCompensation.beginBlock (midHighHz);

    const auto numChannels = juce::jmin (juce::jmin (input.getNumChannels(), low.getNumChannels()),
                                         juce::jmin (mid.getNumChannels(), high.getNumChannels()),
                                         (size_t) 2);
    // Each band is written over its own view's length at most.
    const auto n = juce::jmin ((size_t) juce::jmax (0, numSamples), input.getNumSamples());
    const Lengths lengths { n, juce::jmin (n, low.getNumSamples()), juce::jmin (n, mid.getNumSamples()),
                            juce::jmin (n, high.getNumSamples()) };

    // The recursions rely on the mode instead of flushing their states per sample.
    juce::ScopedNoDenormals noDenormals;

    if (numChannels == 2)
        runSplits<2> (input, low, mid, high, lengths);
    else if (numChannels == 1)
        runSplits<1> (input, low, mid, high, lengths);

    splitLowMid.endBlock();
    splitMidHigh.endBlock();
    splitCompensation.endBlock();
}
