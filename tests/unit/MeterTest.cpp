#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/PluginProcessor.h"
#include "gui/panels/PluginEditor.h"
#include "gui/panels/MainPanel.h"
#include "gui/toolkit/QvMeter.h"
#include "engine/LevelMeterFeed.h"
#include "engine/MeterCapture.h"
#include "common/MessageLoop.h"

namespace
{
    // Pushes a block and digests it, as a meter thread would.
    void feed (LevelMeterFeed& meterFeed, const std::vector<float>& samples)
    {
        meterFeed.pushMonoSamples (samples.data(), (int) samples.size());
        meterFeed.digest();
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
        LevelMeterFeed meterFeed;
        feed (meterFeed, std::vector<float> ((size_t) c.count, c.value));
        EXPECT_FLOAT_EQ (meterFeed.getLevel(), c.expectedLevel) << c.value << " x " << c.count;
    }
}

TEST (Meter, LongPushKeepsFirst512Samples)
{
    LevelMeterFeed meterFeed;
    std::vector<float> samples (1024, 0.0f);
    samples[700] = 0.9f;   // beyond the capacity: dropped
    samples[10] = 0.3f;
    feed (meterFeed, samples);
    EXPECT_FLOAT_EQ (meterFeed.getLevel(), 0.3f);

    // A push already digested is not counted again.
    meterFeed.digest();
    EXPECT_FLOAT_EQ (meterFeed.getLevel(), 0.3f);
}

// The processor keeps its feeds while no editor shows them: the level falls
// from the feed's own timer, so a meter shown later starts from a decayed
// level. A meter showing the feed decays it from its own tick instead, once
// per tick, never twice.
TEST (Meter, LevelDecaysOncePerTickWithOrWithoutAMeter)
{
    LevelMeterFeed meterFeed;
    feed (meterFeed, std::vector<float> (256, 1.0f));
    ASSERT_FLOAT_EQ (meterFeed.getLevel(), 1.0f);
    EXPECT_TRUE (meterFeed.decaysOnItsOwn());

    {
        QvMeter meter (meterFeed);
        EXPECT_FALSE (meterFeed.decaysOnItsOwn());
        meter.timerCallback();
        EXPECT_EQ (meter.getLitCount(), 14);   // shown before the decay
        EXPECT_FLOAT_EQ (meterFeed.getLevel(), 0.91f);
    }

    EXPECT_TRUE (meterFeed.decaysOnItsOwn());
    EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return meterFeed.getLevel() < 0.5f; }, 5000));
}

TEST (Meter, LitSegmentsFollowTheLevel)
{
    struct Case { float level; int lit; };
    const Case cases[] = { { 1.0f, 14 }, { 2.0f, 16 }, { 4.0f, 18 }, { 0.0f, 0 }, { 0.001f, 0 } };

    for (const auto& c : cases)
    {
        LevelMeterFeed meterFeed;
        QvMeter meter (meterFeed);
        const std::vector<float> samples (256, c.level);
        meterFeed.pushMonoSamples (samples.data(), 256);
        meter.useTimeSlice();   // the meter thread's slice digests the feed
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
        processor.levelMeters[0].digest();
        processor.levelMeters[1].digest();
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

    const auto loudest = *std::max_element (outputPeaks.begin(), outputPeaks.end());
    ASSERT_GT (loudest, 0.1f);

    // The output and the band copies come on two message-thread timers, as
    // soon as a loaded machine runs them; each meter's level is read as its
    // push is digested, before a decay step lowers it. The impulse lands in the
    // bands too: at least one band meter of the left side moves.
    float outputLevel = 0.0f, leftBandLevel = 0.0f;
    testhelpers::runMessageLoopUntil ([&]
    {
        for (auto& meter : processor.levelMeters)
            meter.digest();

        outputLevel = juce::jmax (outputLevel, processor.levelMeters[0].getLevel());
        leftBandLevel = juce::jmax (leftBandLevel, processor.levelMeters[2].getLevel(),
                                    processor.levelMeters[4].getLevel(), processor.levelMeters[6].getLevel());
        return outputLevel > 0.0f && leftBandLevel > 0.05f;
    }, 5000);

    EXPECT_FLOAT_EQ (outputLevel, loudest);
    EXPECT_GT (leftBandLevel, 0.05f);
}

// The editor's meters show the processor's feeds: the output pair and each
// band pair light up while audio runs, in every editor opened in turn.
TEST (Meter, EditorMetersShowTheLevelsTheProcessorFeeds)
{
    QvkorvelAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);

    for (int round = 0; round < 2; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> opened (processor.createEditorIfNeeded());
        auto* editor = dynamic_cast<QvkorvelAudioProcessorEditor*> (opened.get());
        ASSERT_NE (editor, nullptr);
        auto& panel = *editor->getMainPanel();

        std::vector<QvLevelMeterUnit*> units { &panel.getMasterPage()->ctrlPanel.meterUnit };
        for (int band = 0; band < 3; ++band)
            units.push_back (&panel.getBandPage (band)->ctrlPanel.meterUnit);

        const auto allLit = [&]
        {
            for (auto* unit : units)
                if (unit->getMeterA()->getLitCount() == 0 || unit->getMeterB()->getLitCount() == 0)
                    return false;
            return true;
        };

        juce::MidiBuffer midi;
        juce::Random random (round + 1);
        const auto lit = testhelpers::runMessageLoopUntil ([&]
        {
            juce::AudioBuffer<float> buffer (3, 256);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, random.nextFloat() - 0.5f);
            buffer.clear (2, 0, 256);
            processor.processBlock (buffer, midi);
            return allLit();
        }, 10000);

        EXPECT_TRUE (lit) << "round " << round;
        processor.editorBeingDeleted (editor);
    }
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
