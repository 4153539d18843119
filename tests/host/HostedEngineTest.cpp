/*
 * Runs the built plug-in through a JUCE host in both formats and checks what a host can observe of
 * the engine: solo and mute knock-on values, bit-exact bypass, master pan and output gain, flat
 * band summing and limiter latency. Control changes go through hostSets as a host gesture followed
 * by a few blocks. waitFor keeps processing blocks while it polls, because the plug-in's answers
 * come back through the message loop over several blocks. Parameters are addressed by the
 * host-side indexes in Index.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/AudioTestHelpers.h"
#include "common/HostedPluginFixture.h"
#include "common/MessageLoop.h"

using hosting::Format;

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 480;

    // Indexes of the layout the host sees.
    enum Index { masterLim = 489, lowMute = 1, lowSolo = 2, midMute = 164, midSolo = 165, highMute = 327, highSolo = 328,
                 masterByp = 491, masterPan = 493, masterOut = 494 };

    struct HostedEngineTest : hosting::HostedPluginFixture
    {
        HostedEngineTest() : HostedPluginFixture (sampleRate, blockSize) {}

        float value (int index) { return plugin->getHostedParameter (index)->getValue(); }

        // The host moves a control: the value reaches the plug-in with the next
        // block (VST3) or at once (VST2), and the plug-in's answers come back
        // through the message loop.
        void hostSets (int index, float normalised)
        {
            auto* p = plugin->getHostedParameter (index);
            p->beginChangeGesture();
            p->setValueNotifyingHost (normalised);
            p->endChangeGesture();
            runFor (4);
        }

        juce::AudioBuffer<float> runBlock (float level)
        {
            // Channels 0 and 1 carry the level; any further input channel, such as the sidechain,
            // stays cleared.
            juce::AudioBuffer<float> buffer (plugin->getTotalNumInputChannels(), blockSize);
            buffer.clear();

            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), level, blockSize);

            juce::MidiBuffer midi;
            plugin->processBlock (buffer, midi);
            return buffer;
        }

        void runFor (int blocks)
        {
            for (int i = 0; i < blocks; ++i)
            {
                runBlock (0.1f);
                testhelpers::runMessageLoopFor (5);
            }
        }

        bool waitFor (std::function<bool()> condition)
        {
            // A block is processed before each check, so changes that need a block keep flowing;
            // returns false if the condition still fails when the helper's 3000 limit runs out.
            return testhelpers::runMessageLoopUntil ([&] { runBlock (0.1f); return condition(); }, 3000);
        }
    };
}

TEST_P (HostedEngineTest, SoloKnockOnChangesReachTheHost)
{
    struct Step { int index; float value; std::array<float, 6> expected; };   // low/mid/high mute, low/mid/high solo
    const Step steps[] = {
        { lowSolo, 1.0f, { 0, 1, 1, 1, 0, 0 } },
        { midSolo, 1.0f, { 1, 0, 1, 0, 1, 0 } },   // the low solo goes, low and high are muted
        { midSolo, 0.0f, { 0, 0, 0, 0, 0, 0 } },
        { highSolo, 1.0f, { 1, 1, 0, 0, 0, 1 } },
        { highMute, 1.0f, { 1, 1, 1, 0, 0, 0 } },  // muting a soloed band ends its solo only
    };
    const int order[] = { lowMute, midMute, highMute, lowSolo, midSolo, highSolo };

    for (const auto& step : steps)
    {
        hostSets (step.index, step.value);

        // All six values must match at once, since the knock-on changes may land over several
        // blocks; each step starts from the previous step's expected state.
        const bool reached = waitFor ([&]
        {
            for (int i = 0; i < 6; ++i)
                if (value (order[i]) != step.expected[(size_t) i])
                    return false;
            return true;
        });

        EXPECT_TRUE (reached) << "after setting " << step.index << " to " << step.value;

        // Checked again one by one so that a timeout names each wrong parameter; the values are
        // exactly 0 or 1, so plain equality holds.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (value (order[i]), step.expected[(size_t) i]) << "parameter " << order[i] << " after setting " << step.index;
    }
}

TEST_P (HostedEngineTest, GlobalBypassPassesTheInputBitForBit)
{
    hostSets (masterPan, 0.0f);   // would silence the right channel
    hostSets (masterByp, 1.0f);
    runFor (2);

    for (int block = 0; block < 4; ++block)
    {
        juce::AudioBuffer<float> input (plugin->getTotalNumInputChannels(), blockSize);
        // Each block gets a new noise seed, 3 to 6; input stays as the reference while buffer is
        // processed in place.
        testhelpers::fillNoise (input, 0.9f, block + 3);
        juce::AudioBuffer<float> buffer (input);
        juce::MidiBuffer midi;
        plugin->processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (std::memcmp (buffer.getReadPointer (ch), input.getReadPointer (ch), sizeof (float) * blockSize), 0)
                << "block " << block << ", channel " << ch;
    }
}

TEST_P (HostedEngineTest, MasterPanAndOutputGainAtTheirExtremes)
{
    // 100 blocks, one second of audio, let the default settings settle before the reference is
    // taken.
    for (int i = 0; i < 100; ++i)
        runBlock (0.1f);

    const auto reference = runBlock (0.1f);

    hostSets (masterOut, 1.0f);
    hostSets (masterPan, 1.0f);

    for (int i = 0; i < 20; ++i)
        runBlock (0.1f);

    const auto out = runBlock (0.1f);
    EXPECT_NEAR (out.getSample (0, 100), 0.0f, 1.0e-6f);
    // Pan at 1.0 silences channel 0; 6.309573 is 10^(16/20), so channel 1 must sit 16 dB above the
    // reference.
    EXPECT_NEAR (out.getSample (1, 100) / reference.getSample (1, 100), 6.309573f, 0.01f);

    hostSets (masterOut, 0.0f);
    hostSets (masterPan, 0.0f);

    for (int i = 0; i < 20; ++i)
        runBlock (0.1f);

    const auto quiet = runBlock (0.1f);
    // At the other extremes the ratio 0.158489 is 10^(-16/20), 16 dB down, and now it is measured
    // on channel 0.
    EXPECT_NEAR (quiet.getSample (0, 100) / reference.getSample (0, 100), 0.158489f, 0.001f);
    EXPECT_NEAR (quiet.getSample (1, 100), 0.0f, 1.0e-6f);
}

// The three bands sum back flat through the whole built plug-in: a sine at the
// splits and between them leaves at the same level.
TEST_P (HostedEngineTest, BandsSumFlatAcrossTheSplits)
{
    const double frequencies[] = { 40.0, 254.95, 1000.0, 4427.19, 12000.0 };
    std::vector<double> levelsDb;

    for (auto frequency : frequencies)
    {
        // Both spans are multiples of 480, so exactly 24000 samples are summed and sumSquares /
        // measure is their mean square.
        constexpr int settle = 24000, measure = 24000;
        juce::AudioBuffer<float> buffer (plugin->getTotalNumInputChannels(), blockSize);
        double sumSquares = 0.0;

        for (int start = 0; start < settle + measure; start += blockSize)
        {
            buffer.clear();

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, 0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * frequency
                                                                       * (start + i) / sampleRate));

            juce::MidiBuffer midi;
            plugin->processBlock (buffer, midi);

            if (start >= settle)
                for (int i = 0; i < blockSize; ++i)
                    sumSquares += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
        }

        levelsDb.push_back (10.0 * std::log10 (sumSquares / measure));
    }

    // Each level is compared with the 40 Hz one, on channel 0 only, within 0.05 dB.
    for (size_t k = 1; k < levelsDb.size(); ++k)
        EXPECT_NEAR (levelsDb[k], levelsDb[0], 0.05) << frequencies[k] << " Hz";
}

// The limiter's look-ahead is the plug-in's latency while the limiter is on.
TEST_P (HostedEngineTest, LimiterLookAheadIsReportedAsLatencyWhileOn)
{
    runFor (2);
    EXPECT_EQ (plugin->getLatencySamples(), 0);

    hostSets (masterLim, 1.0f);
    // 48 samples at 48 kHz is 1 ms of look-ahead.
    EXPECT_TRUE (waitFor ([&] { return plugin->getLatencySamples() == 48; })) << plugin->getLatencySamples();

    hostSets (masterLim, 0.0f);
    EXPECT_TRUE (waitFor ([&] { return plugin->getLatencySamples() == 0; })) << plugin->getLatencySamples();
}

// Each TEST_P runs once per format, and each run is named by formatName.
INSTANTIATE_TEST_SUITE_P (BothFormats, HostedEngineTest,
                          ::testing::Values (Format::vst3, Format::vst2),
                          [] (const auto& info) { return hosting::formatName (info.param).toStdString(); });
