#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "engine/ThreeBandEQ.h"
#include "common/DspTestHelpers.h"

namespace
{
struct EqFixture
{
    EqParamStore store;
    Qv3BandEQ eq { &store };

    EqFixture (bool on, float gains, float freqs = 0.5f)
    {
        for (auto pos : { EqParamStore::lowFreqPos, EqParamStore::midFreqPos, EqParamStore::highFreqPos })
            store.setEqParam (pos, freqs);
        for (auto pos : { EqParamStore::lowGainPos, EqParamStore::midGainPos, EqParamStore::highGainPos })
            store.setEqParam (pos, gains);
        store.setEqParam (EqParamStore::onPos, on ? 1.0f : 0.0f);
    }

    void process (juce::AudioBuffer<float>& buffer, int start, int length)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        auto part = block.getSubBlock ((size_t) start, (size_t) length);
        eq.process (juce::dsp::ProcessContextReplacing<float> (part));
    }

    std::vector<float> impulseResponse (int length)
    {
        juce::AudioBuffer<float> buffer (1, length);
        buffer.clear();
        buffer.setSample (0, 0, 1.0f);
        process (buffer, 0, length);
        return { buffer.getReadPointer (0), buffer.getReadPointer (0) + length };
    }
};

juce::AudioBuffer<float> noise (int channels, int length, float level = 0.5f)
{
    juce::Random random (7);
    juce::AudioBuffer<float> buffer (channels, length);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
            buffer.setSample (ch, i, level * (2.0f * random.nextFloat() - 1.0f));

    return buffer;
}
}

TEST (Equaliser, AllGainsAtCentreAreFlatWhateverTheFrequencies)
{
    for (float freqs : { 0.0f, 0.5f, 1.0f })
    {
        for (double rate : { 44100.0, 48000.0 })
        {
            EqFixture f (true, 0.5f, freqs);
            f.eq.prepare ({ rate, 8192, 1 });
            const auto ir = f.impulseResponse (8192);

            for (double hz : { 20.0, 50.0, 111.8, 300.0, 1100.0, 3000.0, 5477.0, 10000.0, 20000.0 })
                EXPECT_NEAR (dsptest::magnitudeDb (ir, hz, rate), 0.0, 0.01) << hz << " Hz, freqs " << freqs;
        }
    }
}

TEST (Equaliser, RangesAndGainLaw)
{
    using R = Qv3BandEQ::FreqRange;
    EXPECT_NEAR (Qv3BandEQ::frequencyFromNormalised (R { 25.0f, 500.0f }, 0.5f, 44100.0), 111.8f, 0.05f);
    EXPECT_NEAR (Qv3BandEQ::frequencyFromNormalised (R { 220.0f, 5500.0f }, 0.5f, 44100.0), 1100.0f, 0.05f);
    EXPECT_NEAR (Qv3BandEQ::gainFactorFromNormalised (0.0f), 0.15849f, 1.0e-4f);
    EXPECT_NEAR (Qv3BandEQ::gainFactorFromNormalised (1.0f), 6.30957f, 1.0e-4f);

    struct Case { double rate; float top; };
    for (auto c : { Case { 44100.0, 20000.0f }, Case { 32000.0, 15968.0f }, Case { 22050.0, 11002.95f } })
    {
        EqFixture f (true, 0.5f);
        f.eq.prepare ({ c.rate, 64, 2 });
        EXPECT_NEAR (f.eq.getRange (Qv3BandEQ::highShelf).high, c.top, 0.01f) << c.rate;
        EXPECT_LT (Qv3BandEQ::frequencyFromNormalised (f.eq.getRange (Qv3BandEQ::highShelf), 1.0f, c.rate), c.rate / 2.0);
    }

    // The peak reaches its full +16 dB at its centre frequency.
    EqFixture f (true, 0.5f);
    f.store.setEqParam (EqParamStore::midGainPos, 1.0f);
    f.eq.prepare ({ 48000.0, 8192, 1 });
    EXPECT_NEAR (dsptest::magnitudeDb (f.impulseResponse (8192), 1100.0, 48000.0), 16.0, 0.01);
}

TEST (Equaliser, LowShelfKeepsItsCurveAtHighSampleRates)
{
    // At 25 Hz and 192 kHz the shelf's poles sit within 1e-3 of z = 1, where
    // single-precision coefficients and states move the curve by several dB.
    struct Case { double rate; float gain; };
    const Case cases[] { { 48000.0, 0.0f }, { 48000.0, 1.0f }, { 96000.0, 0.0f }, { 96000.0, 1.0f },
                         { 192000.0, 0.0f }, { 192000.0, 1.0f } };

    for (const auto& c : cases)
    {
        EqFixture f (true, 0.5f);
        f.store.setEqParam (EqParamStore::lowFreqPos, 0.0f); // 25 Hz
        f.store.setEqParam (EqParamStore::lowGainPos, c.gain);
        const int length = 1 << 17;
        f.eq.prepare ({ c.rate, (juce::uint32) length, 1 });
        const auto ir = f.impulseResponse (length);

        // The cookbook shelf evaluated in double precision.
        const auto k = juce::dsp::IIR::ArrayCoefficients<double>::makeLowShelf (c.rate, 25.0, 0.71, Qv3BandEQ::gainFactorFromNormalised (c.gain));

        for (double hz : { 5.0, 12.5, 25.0, 50.0, 200.0 })
        {
            const auto z = std::polar (1.0, -juce::MathConstants<double>::twoPi * hz / c.rate);
            const double expected = 20.0 * std::log10 (std::abs ((k[0] + k[1] * z + k[2] * z * z) / (k[3] + k[4] * z + k[5] * z * z)));
            EXPECT_NEAR (dsptest::magnitudeDb (ir, hz, c.rate), expected, 0.01) << hz << " Hz at " << c.rate << ", gain " << c.gain;
        }
    }
}

TEST (Equaliser, OffIsBitIdenticalBeforeAndAfterBeingOn)
{
    const double rate = 44100.0;
    const int block = 256;
    const auto input = noise (2, block * 40);

    EqFixture f (false, 1.0f, 0.2f);
    f.eq.prepare ({ rate, (juce::uint32) block, 2 });

    auto output = input;
    f.process (output, 0, block * 4);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block * 4; ++i)
            ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i)) << "never on, sample " << i;

    // On for a while, then off: once the 50 ms crossfade has run the signal is untouched again.
    EXPECT_TRUE (f.store.setEqParam ("eq_onoff", 1.0f));
    EXPECT_FALSE (f.store.setEqParam ("eq_onof", 0.0f));
    for (int b = 4; b < 20; ++b)
        f.process (output, b * block, block);

    EXPECT_TRUE (f.store.setEqParam ("eq_onoff", 0.0f));
    const int fadeBlocks = (int) std::ceil (rate * 0.05 / block);
    for (int b = 20; b < 20 + fadeBlocks; ++b)
        f.process (output, b * block, block);

    for (int b = 20 + fadeBlocks; b < 40; ++b)
        f.process (output, b * block, block);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = (20 + fadeBlocks) * block; i < 40 * block; ++i)
            ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i)) << "after off, sample " << i;
}

TEST (Equaliser, StartsAtItsParameterValuesWithoutBurst)
{
    // On at load with every gain at 0 dB: the first block is already flat,
    // nothing glides in from a construction value.
    EqFixture f (true, 0.5f);
    f.eq.prepare ({ 48000.0, 512, 1 });
    const auto ir = f.impulseResponse (512);
    EXPECT_NEAR (ir[0], 1.0f, 1.0e-5f);

    for (size_t i = 1; i < ir.size(); ++i)
        ASSERT_NEAR (ir[i], 0.0f, 1.0e-5f) << i;
}

TEST (Equaliser, SwitchingOnCrossfadesFromDryToFreshFilters)
{
    const double rate = 48000.0;
    const int block = 480;
    const int total = block * 20;
    const auto input = noise (1, total);

    EqFixture switched (false, 0.9f, 0.3f);
    switched.eq.prepare ({ rate, (juce::uint32) block, 1 });
    auto output = input;
    switched.process (output, 0, block * 2);
    switched.store.setEqParam (EqParamStore::onPos, 1.0f);

    for (int b = 2; b < 20; ++b)
        switched.process (output, b * block, block);

    // Reference: on from the switching moment with filters from silence.
    EqFixture reference (true, 0.9f, 0.3f);
    reference.eq.prepare ({ rate, (juce::uint32) block, 1 });
    auto expected = input;
    for (int b = 2; b < 20; ++b)
        reference.process (expected, b * block, block);

    // The crossfade starts at the dry signal...
    EXPECT_NEAR (output.getSample (0, 2 * block), input.getSample (0, 2 * block), 0.01f);

    // ...and after 50 ms is the filtered signal exactly.
    const int fadeEnd = 2 * block + (int) (rate * 0.05);
    for (int i = fadeEnd; i < total; ++i)
        ASSERT_EQ (output.getSample (0, i), expected.getSample (0, i)) << i;
}
