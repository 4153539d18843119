#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "gui/toolkit/QvLevelMeterUnit.h"
#include "gui/toolkit/QvMeter.h"
#include "gui/toolkit/QvGraphComp.h"
#include "common/MessageLoop.h"

namespace
{
    const juce::Colour unlit { 0xff423f3f }, safeGreen { 0xff00a968 }, warnYellow { 0xfffff352 }, overRed { 0xffea5549 };

    // Pushes into the meter's feed and lets the meter's time slice digest it.
    void feed (LevelMeterFeed& meterFeed, QvMeter& meter, float value, int count = 256)
    {
        std::vector<float> samples ((size_t) count, value);
        meterFeed.pushMonoSamples (samples.data(), count);
        meter.useTimeSlice();
    }

    juce::Image snapshot (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true,
                           juce::SoftwareImageType());
        juce::Graphics g (image);
        c.paintEntireComponent (g, false);
        return image;
    }

    // The colour in the middle of segment i (1 = bottom) of a meter 161 px high: 10 px per segment.
    juce::Colour segmentColour (const juce::Image& image, int i)
    {
        return image.getPixelAt (10, 160 - 10 * i + 5);
    }
}

TEST (MeterFace, LitSegmentsShowFromTheBottomUp)
{
    struct Case { float level; int lit; };
    const Case cases[] = { { 0.0f, 0 }, { 0.25f, 10 }, { 1.0f, 14 }, { 1.5f, 15 }, { 2.0f, 16 }, { 4.0f, 16 } };

    for (const auto& c : cases)
    {
        LevelMeterFeed meterFeed;
        QvMeter meter (meterFeed);
        meter.setSize (20, 161);
        feed (meterFeed, meter, c.level);
        meter.timerCallback();
        const auto image = snapshot (meter);

        for (int i = 1; i <= 16; ++i)
        {
            const auto zone = i <= 12 ? safeGreen : (i <= 14 ? warnYellow : overRed);
            EXPECT_EQ (segmentColour (image, i), i <= c.lit ? zone : unlit) << "level " << c.level << " segment " << i;
        }

        EXPECT_EQ (image.getPixelAt (0, 80), juce::Colour (0xff000000));   // the frame
    }
}

TEST (MeterFace, PeakHoldsThenDecaysToDarkInAboutOneAndAHalfSeconds)
{
    LevelMeterFeed meterFeed;
    QvMeter meter (meterFeed);
    feed (meterFeed, meter, 1.0f);

    int ticks = 0;
    meter.timerCallback();
    EXPECT_EQ (meter.getLitCount(), 14);

    // A new smaller peak does not lower the display; a larger one raises it at once.
    feed (meterFeed, meter, 0.5f);
    meter.timerCallback();
    EXPECT_EQ (meter.getLitCount(), 14);
    feed (meterFeed, meter, 2.0f);
    meter.timerCallback();
    EXPECT_EQ (meter.getLitCount(), 16);

    while (meter.getLitCount() > 0 && ticks < 200)
    {
        meter.timerCallback();
        ++ticks;
    }

    // 9 % per 30 ms tick: from +6 dB to below -40.5 dB takes about 57 ticks.
    EXPECT_GE (ticks, 55);
    EXPECT_LE (ticks, 59);
}

TEST (MeterFace, PaintsAtAnySize)
{
    LevelMeterFeed meterFeed, otherFeed;
    QvMeter meter (meterFeed);
    feed (meterFeed, meter, 4.0f);
    meter.timerCallback();

    QvLevelMeterUnit unit (&meterFeed, &otherFeed);

    for (const auto size : { juce::Point<int> (0, 0), { 1, 1 }, { 2, 0 }, { 0, 17 }, { 3, 16 }, { 14, 480 }, { 240, 4000 } })
    {
        for (juce::Component* c : { static_cast<juce::Component*> (&meter), static_cast<juce::Component*> (&unit) })
        {
            c->setSize (size.x, size.y);
            juce::Image image (juce::Image::ARGB, 32, 32, true, juce::SoftwareImageType());
            juce::Graphics g (image);
            c->paintEntireComponent (g, false);
        }
    }

    SUCCEED();
}

TEST (LevelMeterUnit, LaysOutThePairAndDigestsOnItsThread)
{
    LevelMeterFeed leftFeed, rightFeed;
    auto unit = std::make_unique<QvLevelMeterUnit> (&leftFeed, &rightFeed);
    EXPECT_TRUE (unit->isMeterThreadRunning());
    ASSERT_NE (unit->getMeterA(), nullptr);
    ASSERT_NE (unit->getMeterB(), nullptr);
    auto& left = *unit->getMeterA();
    auto& right = *unit->getMeterB();

    // Inside a 1 px border each meter takes about 47 %, the second starting at
    // (int) (100 x 0.53f) = 52 (the float product lies just below 53).
    unit->setSize (102, 202);
    EXPECT_EQ (left.getBounds(), juce::Rectangle<int> (1, 1, 48, 200));
    EXPECT_EQ (right.getBounds(), juce::Rectangle<int> (53, 1, 48, 200));
    bool clicks = true, childClicks = true;
    left.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks);

    // The unit's meter thread picks up a push within a few of its 5 ms slices.
    std::vector<float> samples (256, 0.5f);
    leftFeed.pushMonoSamples (samples.data(), 256);
    const auto start = juce::Time::getMillisecondCounter();

    while (left.getLevel() <= 0.0f && juce::Time::getMillisecondCounter() - start < 2000)
        juce::Thread::sleep (2);

    EXPECT_GT (left.getLevel(), 0.4f);
    EXPECT_FLOAT_EQ (rightFeed.getLevel(), 0.0f);

    // Its own background: palette entry 2 darkened by 0.2, painted around the meters.
    const auto image = snapshot (*unit);
    EXPECT_EQ (image.getPixelAt (50, 100), juce::Colour (0xff494948).darker (0.2f));

    // Closing the unit stops its thread promptly; the feeds live on and accept
    // pushes, and a unit shown later digests them.
    const auto closing = juce::Time::getMillisecondCounter();
    unit.reset();
    EXPECT_LT (juce::Time::getMillisecondCounter() - closing, 2000u);   // a sanity bound: the wait itself has none
    rightFeed.pushMonoSamples (samples.data(), 256);
    QvLevelMeterUnit reopened (&leftFeed, &rightFeed);
    EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return rightFeed.getLevel() > 0.0f; }, 2000));
}

TEST (LevelMeterUnit, MetersWithoutASizeRenderOnTheFirstLayout)
{
    LevelMeterFeed leftFeed, rightFeed;
    QvLevelMeterUnit unit (&leftFeed, &rightFeed);
    auto& left = *unit.getMeterA();
    feed (leftFeed, left, 1.0f);
    left.timerCallback();

    unit.setSize (42, 163);
    const auto image = snapshot (left);
    EXPECT_EQ (image.getPixelAt (image.getWidth() / 2, image.getHeight() - 5), safeGreen);
}

namespace
{
    // Records what the graph component hands to its digest.
    struct GraphProbe : QvGraphComp
    {
        std::vector<float> seen;

        void processNewData() override
        {
            seen.assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + numSamples);
        }
    };
}

TEST (GraphComp, PushesKeepTheLouderSampleWithItsSignAndDropTheExcess)
{
    GraphProbe probe;
    const float left[] = { 0.5f, -0.9f, 0.3f, 0.2f };
    const float right[] = { -0.4f, 0.1f, -0.3f, 0.7f };
    const float* stereo[] = { left, right };

    probe.pushSamples (stereo, 4, 2);
    probe.useTimeSlice();
    EXPECT_EQ (probe.seen, (std::vector<float> { 0.5f, -0.9f, -0.3f, 0.7f }));   // a tie takes the right

    // Nothing new: the digest is not called again.
    probe.seen.clear();
    probe.useTimeSlice();
    EXPECT_TRUE (probe.seen.empty());

    std::vector<float> longBlock (1000, 0.25f);
    probe.pushMonoSamples (longBlock.data(), 1000);
    probe.useTimeSlice();
    EXPECT_EQ (probe.seen.size(), 512u);

    probe.fillSamples (-1.0f);
    probe.useTimeSlice();
    EXPECT_EQ (probe.seen, std::vector<float> (512, -1.0f));
}
