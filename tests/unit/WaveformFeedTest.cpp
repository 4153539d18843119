/*
 * Tests how WaveformFeed turns pushed audio into points, then how WaveformViewComponent draws
 * those points. The feed keeps one sample in 128 across block boundaries and clamps it to 0..1. It
 * drops pushes while inactive and discards stale points when reactivated. When its queue is full
 * it drops new points without changing the spacing. push (nullptr, 0) marks a stop that
 * takeSignalStopped reports once and that restarts the count. The view tests drive the feed and
 * call pollFeed by hand, checking geometry, redraw batching and the wrap after 1024 points.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "engine/WaveformFeed.h"
#include "gui/panels/WaveformViewComponent.h"

#include <vector>

namespace
{
    // Sample n of the stream holds n / length, so a point tells where it was taken.
    std::vector<float> readAllPoints (WaveformFeed& feed)
    {
        std::vector<float> points ((size_t) WaveformFeed::capacity);
        // The buffer starts at capacity, then shrinks to the count readPoints returns, so callers
        // see only points actually read.
        points.resize ((size_t) feed.readPoints (points.data(), (int) points.size()));
        return points;
    }
}

// Whatever the block size, the feed keeps samples 0, 128, 256, ... of the stream.
TEST (WaveformFeed, KeepsOneSampleIn128AcrossBlocksOfAnySize)
{
    constexpr int length = 128 * 200;
    std::vector<float> stream ((size_t) length);

    for (int n = 0; n < length; ++n)
        stream[(size_t) n] = (float) n / (float) length;

    // Sizes below, equal to and above 128, most not dividing it, force the 128-sample spacing to
    // carry across block boundaries.
    for (int blockSize : { 1, 7, 100, 128, 300, 512, 1000, 4096 })
    {
        WaveformFeed feed;
        feed.setActive (true);

        for (int start = 0; start < length; start += blockSize)
            feed.push (stream.data() + start, juce::jmin (blockSize, length - start));

        const auto points = readAllPoints (feed);
        ASSERT_EQ (points.size(), 200u) << blockSize;

        for (size_t k = 0; k < points.size(); ++k)
            ASSERT_EQ (points[k], stream[k * 128]) << "block " << blockSize << " point " << k;
    }
}

TEST (WaveformFeed, InactiveFeedIgnoresPushesAndActivationDropsStalePoints)
{
    std::vector<float> block (512, 0.5f);
    WaveformFeed feed;

    feed.push (block.data(), 512);
    feed.push (nullptr, 0);
    EXPECT_EQ (feed.numPointsReady(), 0);
    EXPECT_FALSE (feed.takeSignalStopped());

    feed.setActive (true);
    feed.push (block.data(), 512);
    // 512 samples keep indices 0, 128, 256 and 384, so 4 points.
    EXPECT_EQ (feed.numPointsReady(), 4);

    feed.setActive (false);
    // Reactivating drops the 4 points pushed earlier.
    feed.setActive (true);
    EXPECT_EQ (feed.numPointsReady(), 0);
}

// Nobody reading: the queue fills, further points are dropped, the writer goes on.
TEST (WaveformFeed, FullQueueDropsPointsButKeepsTheSpacing)
{
    std::vector<float> block (128 * 2000);

    for (size_t n = 0; n < block.size(); ++n)
        block[n] = (float) (n % 128) / 128.0f;   // the kept samples all hold 0

    WaveformFeed feed;
    feed.setActive (true);
    feed.push (block.data(), (int) block.size());
    // 2000 points are pushed, but the queue holds at most capacity - 1 of them.
    EXPECT_EQ (feed.numPointsReady(), WaveformFeed::capacity - 1);

    for (auto p : readAllPoints (feed))
        ASSERT_EQ (p, 0.0f);

    feed.push (block.data(), 300);
    // The 256000 samples pushed before are a whole multiple of 128, so this push keeps its indices
    // 0, 128 and 256.
    EXPECT_EQ (readAllPoints (feed), (std::vector<float> { 0.0f, 0.0f, 0.0f }));
}

TEST (WaveformFeed, ValuesAreLimitedToTheUnitRangeAndAStopResetsTheCount)
{
    WaveformFeed feed;
    feed.setActive (true);
    std::vector<float> block (200, 2.0f);
    block[128] = -1.0f;

    feed.push (block.data(), 200);
    feed.push (nullptr, 0);
    EXPECT_TRUE (feed.takeSignalStopped());
    feed.push (block.data(), 1);

    // The first push keeps index 0 (2.0, clamped to 1) and index 128 (-1, clamped to 0); the stop
    // restarts the count, so the next single sample is kept as 1.
    EXPECT_EQ (readAllPoints (feed), (std::vector<float> { 1.0f, 0.0f, 1.0f }));
}

//==============================================================================
TEST (WaveformView, SweepsLeftToRightRedrawsEvery16PointsAndRestartsAfter1024)
{
    WaveformFeed feed;
    WaveformViewComponent view (feed);
    view.setSize (376, 56);
    view.setActive (true);
    EXPECT_TRUE (feed.isActive());

    const auto area = view.getTraceArea();
    EXPECT_NEAR (area.getX(), 5.6f, 1.0e-4f);
    EXPECT_NEAR (area.getY(), 5.6f, 1.0e-4f);
    // The inset of 5.6 on each side leaves 376 - 11.2 = 364.8 by 56 - 11.2 = 44.8.
    EXPECT_NEAR (area.getWidth(), 364.8f, 1.0e-3f);
    EXPECT_NEAR (area.getHeight(), 44.8f, 1.0e-3f);
    EXPECT_NEAR (view.getLineThickness(), 1.568f, 1.0e-4f);

    EXPECT_EQ (view.getPointPosition (0, 1.0f), area.getTopLeft());
    EXPECT_EQ (view.getPointPosition (0, 0.0f).y, area.getBottom());
    // A value above 1 is limited to the top edge.
    EXPECT_EQ (view.getPointPosition (0, 5.0f).y, area.getY());

    std::vector<float> block (128 * 8, 0.5f);

    feed.push (block.data(), (int) block.size());
    view.pollFeed();
    EXPECT_EQ (view.getSweepIndex(), 7);
    // 8 pushed blocks of 128 samples give 8 points, sweep index 7, not yet the 16 that trigger a
    // redraw.
    EXPECT_TRUE (view.getTracePath().isEmpty()) << "fewer than 16 points wait";

    feed.push (block.data(), (int) block.size());
    view.pollFeed();
    EXPECT_EQ (view.getSweepIndex(), 15);
    EXPECT_FALSE (view.getTracePath().isEmpty());
    EXPECT_NEAR (view.getTracePath().getBounds().getRight(), view.getPointPosition (15, 0.5f).x, 1.0e-3f);

    for (int i = 0; i < 128; ++i)
    {
        feed.push (block.data(), (int) block.size());
        view.pollFeed();
    }

    // 16 + 128 × 8 = 1040 points, so the last index is 1039 % 1024 = 15 and the trace has
    // restarted near the left edge.
    EXPECT_EQ (view.getSweepIndex(), (16 + 128 * 8 - 1) % 1024);
    EXPECT_LT (view.getTracePath().getBounds().getRight(), area.getX() + 0.02f * area.getWidth());

    view.setActive (false);
    EXPECT_FALSE (feed.isActive());
    EXPECT_FALSE (view.isTimerRunning());
}
