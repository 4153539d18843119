#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "engine/Limiter.h"
#include "engine/ThreeBandCrossover.h"
#include "engine/ThreeBandEQ.h"
#include "common/DspTestHelpers.h"

// Crossover, equaliser (switched on and off on the way) and limiter at every
// supported rate and block size, denormals not flushed: a loud burst, then a
// long silence in which every filter state decays towards zero.
TEST (MasterChainRobustness, NoNaNInfOrDenormalAtAnyRateOrBlockSize)
{
    for (double rate : dsptest::allSampleRates())
    {
        for (int blockSize : dsptest::allBlockSizes())
        {
            const juce::dsp::ProcessSpec spec { rate, (juce::uint32) blockSize, 2 };

            ThreeBandCrossover crossover;
            EqParamStore store;
            for (int pos = 0; pos < EqParamStore::onPos; ++pos)
                store.setEqParam (pos, 1.0f);     // highest frequencies, +16 dB
            store.setEqParam (EqParamStore::onPos, 1.0f);

            Qv3BandEQ eq (&store);
            QvLimiter limiter;
            crossover.prepare (spec);
            eq.prepare (spec);
            limiter.prepare (spec);
            limiter.setLimiterThresholdDb (-0.1f);

            juce::AudioBuffer<float> main (2, blockSize), bands (6, blockSize);
            juce::dsp::AudioBlock<float> mainBlock (main), bandBlock (bands);
            juce::Random random (11);

            const int totalSamples = (int) rate;       // one second
            const int burstSamples = (int) (rate * 0.05);
            const int secondBurst = totalSamples / 2;
            bool clean = true;

            for (int start = 0; start < totalSamples && clean; start += blockSize)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        main.setSample (ch, i, (start + i < burstSamples || (start + i >= secondBurst && start + i < secondBurst + burstSamples)) ? 2.0f * random.nextFloat() - 1.0f : 0.0f);

                // Split frequencies move and the equaliser toggles while the signal decays.
                // (A split at a quarter of the rate puts the filter poles at zero.)
                const bool firstHalf = start < totalSamples / 2;
                const float lowMid = firstHalf ? 50.0f : 1300.0f;
                const float midHigh = firstHalf ? 14000.0f : juce::jlimit (1400.0f, 14000.0f, (float) rate / 4.0f);
                crossover.process (mainBlock, bandBlock.getSubsetChannelBlock (0, 2), bandBlock.getSubsetChannelBlock (2, 2),
                                   bandBlock.getSubsetChannelBlock (4, 2), lowMid, midHigh, blockSize);
                clean = clean && dsptest::allClean (bandBlock);

                mainBlock.replaceWithSumOf (bandBlock.getSubsetChannelBlock (0, 2), bandBlock.getSubsetChannelBlock (2, 2));
                mainBlock.add (bandBlock.getSubsetChannelBlock (4, 2));

                store.setEqParam (EqParamStore::onPos, (start / (int) (rate * 0.2)) % 2 == 0 ? 1.0f : 0.0f);
                eq.process (juce::dsp::ProcessContextReplacing<float> (mainBlock));
                clean = clean && dsptest::allClean (mainBlock);

                limiter.process (juce::dsp::ProcessContextReplacing<float> (mainBlock), blockSize);
                clean = clean && dsptest::allClean (mainBlock);
            }

            EXPECT_TRUE (clean) << "rate " << rate << ", block size " << blockSize;
        }
    }
}
