/*
 * Splits a mono or stereo block into low, mid and high bands through three crossover splits, and
 * maps normalised controls to split frequencies. process places the splits on the first block
 * after prepare and brackets every block with beginBlock and endBlock on each split. It then hands
 * the samples to runSplits, which copies coefficients and per-channel states into locals and
 * writes the states back at the end. With GCC or Clang and SSE, stereo runs the splits on vector
 * lanes; mono, and samples past the shortest output, take the scalar path with the same
 * arithmetic.
 */
#include "engine/ThreeBandCrossover.h"

#include "dsp/ScopedFlushToZero.h"
#include "dsp/ExpSkew.h"

#include <cmath>

// The lanes use the vector operators of GCC and Clang.
#if defined (__GNUC__) && defined (__SSE__)
 #include <xmmintrin.h>
 // Without this define the name is undefined, and the #if tests below treat it as 0, so only the
 // scalar path is built.
 #define QVK_CROSSOVER_LANES 1
#endif

namespace
{
#if QVK_CROSSOVER_LANES
// The split's states and coefficients on four lanes, run through the split's
// own arithmetic.
struct LaneSplit
{
    __m128 a, G, s0, s1, s2;

    void run (__m128 x, __m128& low, __m128& high) noexcept
    {
        CrossoverFilter::splitStep (a, G, s0, s1, s2, x, low, high);
    }
};

// Reads one lane, 0 to 3, by storing the vector to an aligned array; used only after the lane
// loop, to return the states to the scalar arrays.
inline float lane (__m128 v, int index) noexcept
{
    alignas (16) float values[4];
    _mm_store_ps (values, v);
    return values[index];
}
#endif

// The value is clamped to 0..1 first, so out-of-range controls give the same frequency as 0 or 1.
float expMap (float lowHz, float highHz, float value) noexcept
{
    return expInterpolate (lowHz, highHz, juce::jlimit (0.0f, 1.0f, value));
}
}

float ThreeBandCrossover::lowMidHzFromNormalised (float value) noexcept  { return expMap (50.0f, 1300.0f, value); }
float ThreeBandCrossover::midHighHzFromNormalised (float value) noexcept { return expMap (1400.0f, 14000.0f, value); }

// Clearing splitsPlaced makes the next process snap each split to its frequency instead of gliding
// from its previous setting.
void ThreeBandCrossover::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    splitLowMid.prepare (spec);
    splitMidHigh.prepare (spec);
    splitCompensation.prepare (spec);
    splitsPlaced = false;
}

// splitsPlaced is left as it is, so unlike prepare this does not make the next block snap its
// cutoffs.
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
    // Read once, so every sample of the block uses the same coefficients.
    const auto kLowMid = splitLowMid.getCoefficients();
    const auto kMidHigh = splitMidHigh.getCoefficients();
    const auto kCompensation = splitCompensation.getCoefficients();

    const float* in[channels];
    float* lowOut[channels];
    float* midOut[channels];
    float* highOut[channels];
    // Working copies of each channel's three states per split; the filter objects are touched
    // again only in the write-back at the end.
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

    // One sample of all three bands for every channel: the low/mid split of the input, the
    // mid/high split of its upper part, and the compensation split of its low part, whose two
    // outputs sum back into the low band. All inputs go into x before any band is written.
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

    // Up to common every band takes every sample; the loop past it checks each band's own length.
    const auto common = juce::jmin (lengths.low, lengths.mid, lengths.high);
    size_t i = 0;

   #if QVK_CROSSOVER_LANES
    if constexpr (channels == 2)
    {
        // Stereo on vector lanes: the low/mid split of both channels in lanes
        // 0-1, then the mid/high split (lanes 0-1) and the low band's
        // compensation (lanes 2-3) side by side.
        LaneSplit first { _mm_set1_ps (kLowMid.a), _mm_set1_ps (kLowMid.G),
                          _mm_setr_ps (lm[0][0], lm[1][0], 0.0f, 0.0f),
                          _mm_setr_ps (lm[0][1], lm[1][1], 0.0f, 0.0f),
                          _mm_setr_ps (lm[0][2], lm[1][2], 0.0f, 0.0f) };
        LaneSplit second { _mm_setr_ps (kMidHigh.a, kMidHigh.a, kCompensation.a, kCompensation.a),
                           _mm_setr_ps (kMidHigh.G, kMidHigh.G, kCompensation.G, kCompensation.G),
                           _mm_setr_ps (mh[0][0], mh[1][0], cp[0][0], cp[1][0]),
                           _mm_setr_ps (mh[0][1], mh[1][1], cp[0][1], cp[1][1]),
                           _mm_setr_ps (mh[0][2], mh[1][2], cp[0][2], cp[1][2]) };

        for (; i < common; ++i)
        {
            // Lanes 0-1 hold the two channels' inputs and lanes 2-3 hold zero, matching the zeroed
            // states in the upper lanes of first.
            const __m128 x = _mm_unpacklo_ps (_mm_load_ss (in[0] + i), _mm_load_ss (in[1] + i));
            __m128 lowPart, upperPart, lower, upper;
            first.run (x, lowPart, upperPart);
            // movelh puts the upper part in lanes 0-1 and the low part in lanes 2-3, so lower and
            // upper come out as mid and high in lanes 0-1 and as the two compensation outputs in
            // lanes 2-3.
            second.run (_mm_movelh_ps (upperPart, lowPart), lower, upper);
            const __m128 lowBand = _mm_add_ps (lower, upper);

            _mm_store_ss (midOut[0] + i, lower);
            _mm_store_ss (midOut[1] + i, _mm_shuffle_ps (lower, lower, _MM_SHUFFLE (1, 1, 1, 1)));
            _mm_store_ss (highOut[0] + i, upper);
            _mm_store_ss (highOut[1] + i, _mm_shuffle_ps (upper, upper, _MM_SHUFFLE (1, 1, 1, 1)));
            // movehl brings lane 2, the left low band, down to lane 0 for the store; the shuffle
            // picks lane 3 for the right channel.
            _mm_store_ss (lowOut[0] + i, _mm_movehl_ps (lowBand, lowBand));
            _mm_store_ss (lowOut[1] + i, _mm_shuffle_ps (lowBand, lowBand, _MM_SHUFFLE (3, 3, 3, 3)));
        }

        // The lane states return to the scalar arrays, so the tail loop and the final write-back
        // continue from them. Here i already equals common, so the scalar common loop is skipped.
        for (size_t ch = 0; ch < 2; ++ch)
        {
            const auto c = (int) ch;
            lm[ch] = { lane (first.s0, c), lane (first.s1, c), lane (first.s2, c) };
            mh[ch] = { lane (second.s0, c), lane (second.s1, c), lane (second.s2, c) };
            cp[ch] = { lane (second.s0, c + 2), lane (second.s1, c + 2), lane (second.s2, c + 2) };
        }
    }
   #endif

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

// Example: numSamples 512 with a 512-sample input and a 256-sample low view gives lengths {512,
// 256, 512, 512}. The splits run all 512 samples, but low is written only for the first 256. A
// negative numSamples counts as 0, and any view with no channels means nothing is written.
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

    // Channel counts above 2 are capped at 2, so extra channels are left unwritten.
    const auto numChannels = juce::jmin (juce::jmin (input.getNumChannels(), low.getNumChannels()),
                                         juce::jmin (mid.getNumChannels(), high.getNumChannels()),
                                         (size_t) 2);
    // Each band is written over its own view's length at most.
    const auto n = juce::jmin ((size_t) juce::jmax (0, numSamples), input.getNumSamples());
    const Lengths lengths { n, juce::jmin (n, low.getNumSamples()), juce::jmin (n, mid.getNumSamples()),
                            juce::jmin (n, high.getNumSamples()) };

    // The recursions rely on the mode instead of flushing their states per sample.
    ScopedFlushToZero noDenormals;

    if (numChannels == 2)
        runSplits<2> (input, low, mid, high, lengths);
    else if (numChannels == 1)
        runSplits<1> (input, low, mid, high, lengths);

    splitLowMid.endBlock();
    splitMidHigh.endBlock();
    splitCompensation.endBlock();
}
