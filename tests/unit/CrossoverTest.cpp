/*
 * Tests the three-band crossover and its single two-way split. The checks cover a flat band sum,
 * -6 dB crossings at each split, the normalised-to-hertz mapping, clamping above Nyquist, writes
 * limited to each output view, no glide right after prepare, equal per-block glide steps, and
 * stereo output bit-identical to mono runs. Responses come from an impulse fed after the cutoffs
 * have settled on silence, read at chosen frequencies with dsptest::magnitudeDb. process takes an
 * input block, then the low, mid and high output blocks, both split frequencies and a sample
 * count.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "engine/CrossoverFilter.h"
#include "engine/ThreeBandCrossover.h"
#include "common/AudioTestHelpers.h"
#include "common/DspTestHelpers.h"

namespace
{
// Holds the per-band impulse responses and their sample-by-sample sum.
struct BandResponses
{
    std::vector<float> low, mid, high, sum;
};

// Impulse responses of the three bands with the splits already settled.
BandResponses crossoverResponses (double sampleRate, float lowMidHz, float midHighHz, int length = 1 << 15)
{
    ThreeBandCrossover crossover;
    // The maximum block size equals the whole response length, so the impulse can be run in a
    // single process call.
    crossover.prepare ({ sampleRate, (juce::uint32) length, 1 });

    // Let the cutoffs glide to the requested splits on silence first.
    juce::AudioBuffer<float> buffer (4, length);
    buffer.clear();
    juce::dsp::AudioBlock<float> all (buffer);

    // 200 silent blocks of 16 samples let any glide finish before the impulse goes in.
    for (int i = 0; i < 200; ++i)
        crossover.process (all.getSubsetChannelBlock (0, 1), all.getSubsetChannelBlock (1, 1),
                           all.getSubsetChannelBlock (2, 1), all.getSubsetChannelBlock (3, 1),
                           lowMidHz, midHighHz, 16);

    buffer.clear();
    // Channel 0 is the input and channels 1 to 3 receive the low, mid and high bands.
    buffer.setSample (0, 0, 1.0f);
    crossover.process (all.getSubsetChannelBlock (0, 1), all.getSubsetChannelBlock (1, 1),
                       all.getSubsetChannelBlock (2, 1), all.getSubsetChannelBlock (3, 1),
                       lowMidHz, midHighHz, length);

    BandResponses r;
    r.low.assign (buffer.getReadPointer (1), buffer.getReadPointer (1) + length);
    r.mid.assign (buffer.getReadPointer (2), buffer.getReadPointer (2) + length);
    r.high.assign (buffer.getReadPointer (3), buffer.getReadPointer (3) + length);
    r.sum.resize ((size_t) length);

    // The band sum is what the flatness tests check: within 0.01 dB across the list.
    for (size_t i = 0; i < r.sum.size(); ++i)
        r.sum[i] = r.low[i] + r.mid[i] + r.high[i];

    return r;
}
}

TEST (Crossover, BandsSumFlatFrom20HzTo20kHz)
{
    const std::vector<double> frequencies { 20, 31.5, 50, 80, 125, 200, 254.95, 315, 500, 800, 1250, 2000,
                                            3150, 4427.19, 5000, 8000, 11025, 12500, 16000, 20000 };

    struct Case { double rate; float lowMid, midHigh; };
    // These cases cover the default splits at three rates and the two extreme normalised settings,
    // 0 → 50/1400 Hz and 1 → 1300/14000 Hz.
    const Case cases[] { { 44100.0, 254.95f, 4427.19f }, { 48000.0, 50.0f, 1400.0f },
                         { 48000.0, 1300.0f, 14000.0f }, { 96000.0, 254.95f, 4427.19f } };

    for (const auto& c : cases)
    {
        const auto r = crossoverResponses (c.rate, c.lowMid, c.midHigh);

        for (auto f : frequencies)
            EXPECT_NEAR (dsptest::magnitudeDb (r.sum, f, c.rate), 0.0, 0.01)
                << f << " Hz at " << c.rate << " Hz, splits " << c.lowMid << "/" << c.midHigh;
    }
}

TEST (Crossover, AdjacentBandsAreMinus6dBAtTheirSplit)
{
    const double rate = 48000.0;
    // -6.02 dB is 20·log10(0.5), so each adjacent band passes half amplitude at its split.
    const auto r = crossoverResponses (rate, 254.95f, 4427.19f);

    // The low band sees only the low/mid split's low-pass there.
    EXPECT_NEAR (dsptest::magnitudeDb (r.low, 254.95, rate), -6.02, 0.01);
    // The neighbours also pass the far split's skirt (about 0.03 dB).
    EXPECT_NEAR (dsptest::magnitudeDb (r.mid, 254.95, rate), -6.02, 0.05);
    EXPECT_NEAR (dsptest::magnitudeDb (r.mid, 4427.19, rate), -6.02, 0.05);
    EXPECT_NEAR (dsptest::magnitudeDb (r.high, 4427.19, rate), -6.02, 0.05);
}

TEST (Crossover, SingleSplitIsMinus6dBAtItsCutoffUpToAQuarterOfTheRate)
{
    // Exact prewarp: the split stays where it was asked for, also near fs / 4.
    struct Case { double rate; float cutoff; };
    // 11025 Hz at 44.1 kHz sits exactly at fs/4, and 5000 Hz at 22.05 kHz sits just below it, so
    // these cases test the prewarp at its limit.
    const Case cases[] { { 44100.0, 50.0f }, { 44100.0, 4427.19f }, { 44100.0, 11025.0f },
                         { 48000.0, 14000.0f }, { 22050.0, 5000.0f } };

    for (const auto& c : cases)
    {
        const int length = 1 << 14;
        CrossoverFilter split;
        split.prepare ({ c.rate, (juce::uint32) length, 1 });

        juce::AudioBuffer<float> buffer (3, length);
        juce::dsp::AudioBlock<float> all (buffer);
        buffer.clear();

        // 100 silent one-sample blocks come before the impulse so the split has settled.
        for (int i = 0; i < 100; ++i)
            split.process (all.getSubsetChannelBlock (0, 1), all.getSubsetChannelBlock (1, 1),
                           all.getSubsetChannelBlock (2, 1), c.cutoff, 1);

        buffer.setSample (0, 0, 1.0f);
        split.process (all.getSubsetChannelBlock (0, 1), all.getSubsetChannelBlock (1, 1),
                       all.getSubsetChannelBlock (2, 1), c.cutoff, length);

        std::vector<float> low (buffer.getReadPointer (1), buffer.getReadPointer (1) + length);
        std::vector<float> high (buffer.getReadPointer (2), buffer.getReadPointer (2) + length);

        // The low and high outputs of a single split must both be -6.02 dB at the cutoff.
        EXPECT_NEAR (dsptest::magnitudeDb (low, c.cutoff, c.rate), -6.02, 0.01) << c.cutoff << " Hz at " << c.rate;
        EXPECT_NEAR (dsptest::magnitudeDb (high, c.cutoff, c.rate), -6.02, 0.01) << c.cutoff << " Hz at " << c.rate;
    }
}

TEST (Crossover, NormalisedSplitFrequencies)
{
    struct Case { float value, lowMid, midHigh; };
    // Normalised 0, 0.5 and 1 map to the low/mid splits 50, 254.95 and 1300 Hz and the mid/high
    // splits 1400, 4427.19 and 14000 Hz.
    const Case cases[] { { 0.5f, 254.95f, 4427.19f }, { 0.0f, 50.0f, 1400.0f }, { 1.0f, 1300.0f, 14000.0f } };

    for (const auto& c : cases)
    {
        EXPECT_NEAR (ThreeBandCrossover::lowMidHzFromNormalised (c.value), c.lowMid, 0.01f) << c.value;
        EXPECT_NEAR (ThreeBandCrossover::midHighHzFromNormalised (c.value), c.midHigh, 0.01f) << c.value;
    }
}

TEST (Crossover, SplitAboveNyquistIsClampedAndStable)
{
    const double rate = 22050.0;
    // At 22.05 kHz the 14 kHz split lies above Nyquist (11025 Hz). The response must stay finite,
    // decay below 1e-6 by sample 16383, and still sum flat up to 11 kHz.
    const auto r = crossoverResponses (rate, 1300.0f, 14000.0f, 1 << 14);

    // Stable: the impulse response has died away and holds no NaN.
    for (auto* band : { &r.low, &r.mid, &r.high })
    {
        for (auto x : *band)
            ASSERT_TRUE (std::isfinite (x));

        EXPECT_LT (std::abs (band->back()), 1.0e-6f);
    }

    for (double f : { 20.0, 1000.0, 5000.0, 10000.0, 11000.0 })
        EXPECT_NEAR (dsptest::magnitudeDb (r.sum, f, rate), 0.0, 0.01) << f;

    ThreeBandCrossover crossover;
    crossover.prepare ({ rate, 64, 2 });
    juce::AudioBuffer<float> buffer (8, 64);
    buffer.clear();
    juce::dsp::AudioBlock<float> all (buffer);
    crossover.process (all.getSubsetChannelBlock (0, 2), all.getSubsetChannelBlock (2, 2),
                       all.getSubsetChannelBlock (4, 2), all.getSubsetChannelBlock (6, 2), 255.0f, 14000.0f, 64);
    // A fresh two-channel crossover must report an applied cutoff below Nyquist after a single
    // block.
    EXPECT_LT (crossover.getMidHighSplit().getAppliedCutoffHz(), rate / 2.0);
}

TEST (Crossover, WritesNoFurtherThanItsShortestView)
{
    ThreeBandCrossover crossover;
    crossover.prepare ({ 48000.0, 64, 2 });

    // Output views of 32 samples inside buffers of 64 filled with a marker.
    juce::AudioBuffer<float> input (2, 64), outputs (6, 64);
    testhelpers::fillNoise (input, 0.5f);
    juce::dsp::AudioBlock<float> in (input), out (outputs);

    struct Case { size_t lowLength, midLength, highLength; };
    // Each case shortens one band's view to 32 of 64 samples.
    for (auto c : { Case { 32, 64, 64 }, Case { 64, 32, 64 }, Case { 64, 64, 32 } })
    {
        outputs.clear();
        // The marker 7.0 fills all 64 samples of every output channel. This assumes a written
        // sample never equals 7.0 exactly.
        for (int ch = 0; ch < 6; ++ch)
            juce::FloatVectorOperations::fill (outputs.getWritePointer (ch), 7.0f, 64);

        crossover.process (in, out.getSubsetChannelBlock (0, 2).getSubBlock (0, c.lowLength),
                           out.getSubsetChannelBlock (2, 2).getSubBlock (0, c.midLength),
                           out.getSubsetChannelBlock (4, 2).getSubBlock (0, c.highLength), 254.95f, 4427.19f, 64);

        // Each band is written over its own view's length, and not beyond.
        const size_t lengths[] { c.lowLength, c.midLength, c.highLength };
        // Channel ch belongs to band ch / 2. A sample must still hold the marker exactly when it
        // lies at or past that band's view length.
        for (int ch = 0; ch < 6; ++ch)
            for (int i = 0; i < 64; ++i)
                ASSERT_EQ (outputs.getSample (ch, i) == 7.0f, (size_t) i >= lengths[ch / 2]) << "channel " << ch << ", sample " << i;
    }
}

TEST (Crossover, FirstBlockAfterPrepareSplitsAtTheGivenFrequencies)
{
    // No glide in from the construction value: at 4096-sample blocks that
    // would sweep the splits for seconds after every load or render start.
    for (double rate : { 44100.0, 96000.0 })
    {
        ThreeBandCrossover crossover;
        crossover.prepare ({ rate, 64, 2 });
        juce::AudioBuffer<float> buffer (8, 64);
        buffer.clear();
        juce::dsp::AudioBlock<float> all (buffer);
        // After a single 64-sample block the applied cutoffs already equal the requested ones, and
        // neither split is gliding.
        crossover.process (all.getSubsetChannelBlock (0, 2), all.getSubsetChannelBlock (2, 2),
                           all.getSubsetChannelBlock (4, 2), all.getSubsetChannelBlock (6, 2), 254.95f, 4427.19f, 64);

        EXPECT_FLOAT_EQ (crossover.getLowMidSplit().getAppliedCutoffHz(), 254.95f) << rate;
        EXPECT_FLOAT_EQ (crossover.getMidHighSplit().getAppliedCutoffHz(), 4427.19f) << rate;
        EXPECT_FALSE (crossover.getLowMidSplit().isGliding()) << rate;
        EXPECT_FALSE (crossover.getMidHighSplit().isGliding()) << rate;
    }
}

TEST (Crossover, CutoffGlidesOneStepPerBlockAndKeepsHertzAcrossRateChange)
{
    ThreeBandCrossover crossover;
    crossover.prepare ({ 44100.0, 32, 2 });
    juce::AudioBuffer<float> buffer (8, 32);
    buffer.clear();
    juce::dsp::AudioBlock<float> all (buffer);

    auto runBlock = [&] (float lowMidHz)
    {
        crossover.process (all.getSubsetChannelBlock (0, 2), all.getSubsetChannelBlock (2, 2),
                           all.getSubsetChannelBlock (4, 2), all.getSubsetChannelBlock (6, 2), lowMidHz, 4427.0f, 32);
    };

    // Because the first block after prepare jumps straight to its target, 40 blocks at 255 Hz
    // certainly leave the split settled there.
    for (int i = 0; i < 40; ++i)
        runBlock (255.0f);

    ASSERT_FLOAT_EQ (crossover.getLowMidSplit().getAppliedCutoffHz(), 255.0f);

    // floor(44100 x 0.0008) = 35 blocks from 255 Hz to 1000 Hz, equal steps.
    runBlock (1000.0f);
    // The first glide step is 745 / 35 ≈ 21.29 Hz, which gives about 276.29 Hz.
    EXPECT_NEAR (crossover.getLowMidSplit().getAppliedCutoffHz(), 255.0f + 745.0f / 35.0f, 0.01f);

    // This makes 34 steps in all, one short of the glide. The 35th block lands exactly on 1000 Hz.
    for (int i = 1; i < 34; ++i)
        runBlock (1000.0f);

    EXPECT_TRUE (crossover.getLowMidSplit().isGliding());
    runBlock (1000.0f);
    EXPECT_FALSE (crossover.getLowMidSplit().isGliding());
    EXPECT_FLOAT_EQ (crossover.getLowMidSplit().getAppliedCutoffHz(), 1000.0f);

    // Preparing again at 96 kHz keeps the cutoff in hertz without restarting a glide.
    crossover.prepare ({ 96000.0, 32, 2 });
    EXPECT_FLOAT_EQ (crossover.getLowMidSplit().getAppliedCutoffHz(), 1000.0f);
    EXPECT_FALSE (crossover.getLowMidSplit().isGliding());
}

TEST (Crossover, StereoGivesEachChannelTheBitsOfItsOwnMonoSplit)
{
    // Stereo runs both channels side by side; each must come out bit for bit
    // as a crossover of that channel alone, while the splits glide, over odd
    // block lengths and over blocks whose output views are shorter than the input.
    ThreeBandCrossover stereo, left, right;
    stereo.prepare ({ 48000.0, 512, 2 });
    left.prepare ({ 48000.0, 512, 1 });
    right.prepare ({ 48000.0, 512, 1 });

    juce::AudioBuffer<float> input (2, 512), stereoOut (6, 512), monoOut (6, 512);
    juce::dsp::AudioBlock<float> in (input), out (stereoOut), mono (monoOut);
    // The fixed seed makes the block lengths and view lengths repeat on every run.
    juce::Random random (7);

    for (int block = 0; block < 300; ++block)
    {
        // n ranges from 1 to 512, and every fifth block halves the mid view.
        const int n = 1 + random.nextInt (512);
        const auto viewLength = (size_t) (block % 5 == 0 ? n / 2 : n);
        // The low/mid split steps through 50, 675 and 1300 Hz every 20 blocks, and the mid/high
        // split through 1400, 5600, 9800 and 14000 Hz every 30 blocks, so glides keep restarting.
        const float lowMidHz = 50.0f + 1250.0f * (float) ((block / 20) % 3) / 2.0f;
        const float midHighHz = 1400.0f + 12600.0f * (float) ((block / 30) % 4) / 3.0f;
        testhelpers::fillNoise (input, 0.8f);

        // Band b occupies the channels starting at first + b × channels. Only the mid band (b = 1)
        // gets the shortened view.
        auto bands = [viewLength] (juce::dsp::AudioBlock<float>& all, size_t first, size_t channels, size_t band)
        {
            return all.getSubsetChannelBlock (first + band * channels, channels).getSubBlock (0, band == 1 ? viewLength : all.getNumSamples());
        };

        stereo.process (in, bands (out, 0, 2, 0), bands (out, 0, 2, 1), bands (out, 0, 2, 2), lowMidHz, midHighHz, n);

        for (size_t ch = 0; ch < 2; ++ch)
        {
            auto& single = ch == 0 ? left : right;
            single.process (in.getSingleChannelBlock (ch), bands (mono, ch * 3, 1, 0), bands (mono, ch * 3, 1, 1),
                            bands (mono, ch * 3, 1, 2), lowMidHz, midHighHz, n);

            for (int band = 0; band < 3; ++band)
            {
                const int length = band == 1 ? (int) viewLength : n;
                // memcmp demands bit-exact equality, and only over the samples the band's view
                // covers. Stereo band b, channel ch is compared with mono channel ch × 3 + b.
                ASSERT_EQ (std::memcmp (stereoOut.getReadPointer (band * 2 + (int) ch), monoOut.getReadPointer ((int) ch * 3 + band),
                                        (size_t) length * sizeof (float)), 0)
                    << "block " << block << ", channel " << ch << ", band " << band;
            }
        }
    }
}
