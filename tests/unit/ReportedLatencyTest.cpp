#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/PluginProcessor.h"

#include <limits>

// The latency a host reads is the one the next block applies, whenever it
// reads it: right after a prepare (from the settings at the rate prepared),
// right after a state is set (prepared or not), and again after a prepare at
// another rate. The limiter's look-ahead is floor(0.001 x rate) while it is on.
namespace
{
    constexpr int masterLimit = 489;

    juce::MemoryBlock chunkWithLimiter (bool on)
    {
        QvkorvelAudioProcessor source;
        source.setParameterValue (masterLimit, on ? 1.0f : 0.0f);
        juce::MemoryBlock chunk;
        source.getStateInformation (chunk);
        return chunk;
    }

    void restore (QvkorvelAudioProcessor& p, const juce::MemoryBlock& chunk)
    {
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    }
}

TEST (ReportedLatency, IsTheNextBlocksAfterEveryPrepareAndState)
{
    const auto limiterOn = chunkWithLimiter (true), limiterOff = chunkWithLimiter (false);
    QvkorvelAudioProcessor p;

    restore (p, limiterOn);
    EXPECT_EQ (p.getLatencySamples(), 0) << "nothing prepared: blocks are silent, with no look-ahead";

    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (p.getLatencySamples(), 48) << "right after the first prepare";

    p.prepareToPlay (96000.0, 512);
    EXPECT_EQ (p.getLatencySamples(), 96) << "right after a prepare at another rate";

    p.prepareToPlay (96000.0, 256);
    EXPECT_EQ (p.getLatencySamples(), 96) << "a prepare that changes nothing";

    restore (p, limiterOff);
    EXPECT_EQ (p.getLatencySamples(), 0) << "right after a state with the limiter off";

    restore (p, limiterOn);
    EXPECT_EQ (p.getLatencySamples(), 96) << "right after a state with the limiter on";

    p.prepareToPlay (44100.0, 8192);
    EXPECT_EQ (p.getLatencySamples(), 44);

    p.prepareToPlay (std::numeric_limits<double>::quiet_NaN(), 512);
    EXPECT_EQ (p.getLatencySamples(), 0) << "no rate named: the audio passes through";

    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (p.getLatencySamples(), 48);
}

// A switch of the limiter by automation keeps the block entry's check: the
// host hears of it with the next block's report, not from the listener.
TEST (ReportedLatency, AutomationIsReportedByTheNextBlock)
{
    QvkorvelAudioProcessor p;
    p.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (3, 256);
    juce::MidiBuffer midi;
    buffer.clear();
    p.processBlock (buffer, midi);

    p.setParameterValue (masterLimit, 1.0f);
    EXPECT_EQ (p.getLatencySamples(), 0);

    for (int block = 0; block < 256 && p.getLatencySamples() == 0; ++block)
        p.processBlock (buffer, midi);

    EXPECT_EQ (p.getLatencySamples(), 48);
}
