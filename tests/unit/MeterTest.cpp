#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/PluginProcessor.h"
#include "gui/toolkit/QvMeter.h"
#include "engine/MeterCapture.h"
#include "common/MessageLoop.h"

namespace
{
    // Pushes a block and lets the meter digest it, as its meter thread would.
    void feed (QvMeter& meter, const std::vector<float>& samples)
    {
        meter.pushMonoSamples (samples.data(), (int) samples.size());
        meter.useTimeSlice();
    }
}

TEST (Meter, ReadsTheSignedPeakPerWindowAndIgnoresNonFinite)
{
    struct Case { float value; int count; float expectedLevel; };
    const Case cases[] = {
        { 0.5f, 256, 0.5f },
        { -0.9f, 512, 0.0f },                                             // negative samples never raise it
        { std::numeric_limits<float>::quiet_NaN(), 512, 0.0f },
        { std::numeric_limits<float>::infinity(), 512, 0.0f },
        { 0.25f, 128, 0.0f },                                             // window not closed yet
    };

    for (const auto& c : cases)
    {
        QvMeter meter;
        feed (meter, std::vector<float> ((size_t) c.count, c.value));
        EXPECT_FLOAT_EQ (meter.getLevel(), c.expectedLevel) << c.value << " x " << c.count;
    }
}

TEST (Meter, LongPushKeepsFirst512Samples)
{
    QvMeter meter;
    std::vector<float> samples (1024, 0.0f);
    samples[700] = 0.9f;   // beyond the capacity: dropped
    samples[10] = 0.3f;
    feed (meter, samples);
    EXPECT_FLOAT_EQ (meter.getLevel(), 0.3f);
}

TEST (Meter, LitSegmentsFollowTheLevel)
{
    struct Case { float level; int lit; };
    const Case cases[] = { { 1.0f, 14 }, { 2.0f, 16 }, { 4.0f, 18 }, { 0.0f, 0 }, { 0.001f, 0 } };

    for (const auto& c : cases)
    {
        QvMeter meter;
        feed (meter, std::vector<float> (256, c.level));
        meter.timerCallback();
        EXPECT_EQ (meter.getLitCount(), c.lit) << c.level;
    }
}

TEST (Meter, ProcessorHandsOutputBlocksToTheOutputMeters)
{
    QvkorvelAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> buffer (3, 256);
    buffer.clear();
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 0.5f, 256);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (1), 0.25f, 256);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    // The hand-off is a 10 ms message-thread poll: wait for it, however busy
    // the machine is.
    const float expectedLeft = juce::FloatVectorOperations::findMaximum (buffer.getReadPointer (0), 256);
    testhelpers::runMessageLoopUntil ([&]
    {
        processor.levelMeters[0].useTimeSlice();
        processor.levelMeters[1].useTimeSlice();
        return processor.levelMeters[0].getLevel() == expectedLeft;
    }, 2000);

    // The meters show the signed block maximum of what left the plug-in.
    EXPECT_FLOAT_EQ (processor.levelMeters[0].getLevel(), juce::FloatVectorOperations::findMaximum (buffer.getReadPointer (0), 256));
    EXPECT_FLOAT_EQ (processor.levelMeters[1].getLevel(), juce::FloatVectorOperations::findMaximum (buffer.getReadPointer (1), 256));
    EXPECT_GT (processor.levelMeters[0].getLevel(), processor.levelMeters[1].getLevel());
}

// Blocks far shorter than the meter poll: a peak in any block before the poll
// still reaches the meters, for the output pair and for the band pairs.
TEST (Meter, PeaksOfEveryBlockBetweenPollsReachTheMeters)
{
    QvkorvelAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 32);
    processor.prepareToPlay (48000.0, 32);

    juce::MidiBuffer midi;
    std::vector<float> outputPeaks;

    for (int block = 0; block < 200; ++block)
    {
        juce::AudioBuffer<float> buffer (3, 32);
        buffer.clear();

        if (block == 3)
            buffer.setSample (0, 7, 0.8f);

        processor.processBlock (buffer, midi);
        outputPeaks.push_back (juce::FloatVectorOperations::findMaximum (buffer.getReadPointer (0), 32));
    }

    testhelpers::runMessageLoopFor (60);

    for (auto& meter : processor.levelMeters)
        meter.useTimeSlice();

    const auto loudest = *std::max_element (outputPeaks.begin(), outputPeaks.end());
    ASSERT_GT (loudest, 0.1f);
    EXPECT_FLOAT_EQ (processor.levelMeters[0].getLevel(), loudest);

    // The impulse lands in the bands too: at least one band meter of the left side moved.
    EXPECT_GT (juce::jmax (processor.levelMeters[2].getLevel(), processor.levelMeters[4].getLevel(),
                           processor.levelMeters[6].getLevel()), 0.05f);
}

TEST (MeterCaptureFolding, KeepsPeaksAndStaysBounded)
{
    std::vector<float> dest (600, 0.0f);
    int gathered = 0;
    const float block[100] = {};

    for (int b = 0; b < 50; ++b)
    {
        std::vector<float> source (block, block + 100);

        if (b == 30)
            source[42] = 0.7f;

        MeterCapture::add (dest.data(), (int) dest.size(), gathered, source.data(), 100);
        gathered = MeterCapture::advance (gathered, 100, (int) dest.size());
    }

    EXPECT_EQ (MeterCapture::meterSamples (gathered, (int) dest.size()), 512);
    EXPECT_FLOAT_EQ (*std::max_element (dest.begin(), dest.begin() + 512), 0.7f);
    EXPECT_LT (gathered, 1024);
    EXPECT_EQ (MeterCapture::advance (std::numeric_limits<int>::max() - 10, 5, 600) < 1024, true);
}
