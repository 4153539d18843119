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
    const auto lowLength = juce::jmin (n, low.getNumSamples());
    const auto midLength = juce::jmin (n, mid.getNumSamples());
    const auto highLength = juce::jmin (n, high.getNumSamples());

    // Sample by sample through the three splits: no work buffers, so no limit
    // on the block length.
    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        const auto* in = input.getChannelPointer (ch);
        auto* lowOut = low.getChannelPointer (ch);
        auto* midOut = mid.getChannelPointer (ch);
        auto* highOut = high.getChannelPointer (ch);
        const int c = (int) ch;

        for (size_t i = 0; i < n; ++i)
        {
            float lowPart, upperPart, midPart, highPart, lowLow, lowHigh;
            splitLowMid.processSample (c, in[i], lowPart, upperPart);
            splitMidHigh.processSample (c, upperPart, midPart, highPart);
            splitCompensation.processSample (c, lowPart, lowLow, lowHigh);

            if (i < lowLength)  lowOut[i] = lowLow + lowHigh;
            if (i < midLength)  midOut[i] = midPart;
            if (i < highLength) highOut[i] = highPart;
        }
    }

    splitLowMid.endBlock();
    splitMidHigh.endBlock();
    splitCompensation.endBlock();
}
