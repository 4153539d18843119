#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "engine/Limiter.h"
#include "common/DspTestHelpers.h"

namespace
{
// Prepared as the engine does it: prepare, then the fixed -0.1 dB threshold.
void prepareLimiter (QvLimiter& limiter, double rate, int blockSize, int channels)
{
    limiter.prepare ({ rate, (juce::uint32) blockSize, (juce::uint32) channels });
    limiter.setLimiterThresholdDb (-0.1f);
    limiter.reset();
}

void runLimiter (QvLimiter& limiter, juce::AudioBuffer<float>& buffer, int blockSize)
{
    juce::dsp::AudioBlock<float> all (buffer);

    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const int n = juce::jmin (blockSize, buffer.getNumSamples() - start);
        auto part = all.getSubBlock ((size_t) start, (size_t) n);
        limiter.process (juce::dsp::ProcessContextReplacing<float> (part), n);
    }
}
}

TEST (Limiter, LookAheadIsOneMillisecond)
{
    struct Case { double rate; int samples; };
    for (auto c : { Case { 22050.0, 22 }, Case { 44100.0, 44 }, Case { 48000.0, 48 },
                    Case { 96000.0, 96 }, Case { 192000.0, 192 } })
    {
        QvLimiter limiter;
        prepareLimiter (limiter, c.rate, 512, 2);
        EXPECT_EQ (limiter.getLookAheadSamples(), c.samples) << c.rate;
    }
}

TEST (Limiter, NoSampleAboveTheCeiling)
{
    const float ceiling = juce::Decibels::decibelsToGain (-0.1f) * 1.001f;

    enum Signal { isolatedPeaks, noise, sweep, burstsOnQuiet };

    for (double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (float level : { 1.0f, 1.1f, 2.0f, 4.0f, 16.0f })
        {
            for (auto signal : { isolatedPeaks, noise, sweep, burstsOnQuiet })
            {
                const int length = (int) rate / 2;
                juce::AudioBuffer<float> buffer (2, length);
                juce::Random random (3);

                for (int i = 0; i < length; ++i)
                {
                    float l = 0.0f, r = 0.0f;
                    switch (signal)
                    {
                        case isolatedPeaks: l = (i % 1500 == 100) ? level : 0.0f; r = (i % 2100 == 700) ? -level : 0.0f; break;
                        case noise:         l = level * (2.0f * random.nextFloat() - 1.0f); r = level * (2.0f * random.nextFloat() - 1.0f); break;
                        case sweep:         l = r = level * (float) std::sin (juce::MathConstants<double>::twoPi * (40.0 + i * 0.05) * i / rate); break;
                        case burstsOnQuiet: l = r = ((i / 300) % 7 == 0 ? level : 0.3f) * (2.0f * random.nextFloat() - 1.0f); break;
                    }
                    buffer.setSample (0, i, l);
                    buffer.setSample (1, i, r);
                }

                QvLimiter limiter;
                prepareLimiter (limiter, rate, 512, 2);
                runLimiter (limiter, buffer, 512);

                float peak = 0.0f;
                for (int ch = 0; ch < 2; ++ch)
                    peak = juce::jmax (peak, buffer.findMinMax (ch, 0, length).getEnd(), -buffer.findMinMax (ch, 0, length).getStart());

                EXPECT_LE (peak, ceiling) << "rate " << rate << ", level " << level << ", signal " << signal;
            }
        }
    }
}

TEST (Limiter, QuietSignalOnlyDelayedAndStartsFromSilence)
{
    const double rate = 48000.0;
    const int length = 48000;
    juce::AudioBuffer<float> buffer (2, length);
    juce::Random random (5);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            buffer.setSample (ch, i, 0.9f * (2.0f * random.nextFloat() - 1.0f));

    const auto input = buffer;
    QvLimiter limiter;
    prepareLimiter (limiter, rate, 256, 2);
    runLimiter (limiter, buffer, 256);

    const int delay = limiter.getLookAheadSamples();
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int i = 0; i < delay; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), 0.0f);

        for (int i = delay; i < length; ++i)
            ASSERT_NEAR (buffer.getSample (ch, i), input.getSample (ch, i - delay), 1.0e-6f) << i;
    }
}

TEST (Limiter, ImpulseIsReducedOnBothChannelsAndRecovers)
{
    const double rate = 44100.0;
    const int length = 4410;
    juce::AudioBuffer<float> buffer (2, length);
    buffer.clear();

    // A peak in the left channel only, with a quiet tone on the right.
    for (int i = 0; i < length; ++i)
        buffer.setSample (1, i, 0.5f);
    buffer.setSample (0, 100, 1.0f);

    QvLimiter limiter;
    prepareLimiter (limiter, rate, 64, 2);
    runLimiter (limiter, buffer, 64);

    const int delay = limiter.getLookAheadSamples();
    const float threshold = limiter.getThresholdGain();
    const float gainAtPeak = buffer.getSample (0, 100 + delay);

    EXPECT_NEAR (gainAtPeak, threshold, threshold * 0.001f);
    EXPECT_NEAR (buffer.getSample (1, 100 + delay) / 0.5f, gainAtPeak, 1.0e-4f);  // linked
    EXPECT_LT (buffer.getSample (1, 100 + delay + 1), 0.5f);                       // still held
    EXPECT_NEAR (buffer.getSample (1, length - 1), 0.5f, 1.0e-5f);                // recovered
}
