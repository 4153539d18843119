/*
 * Checks the hosted plug-in in both formats as a host first meets it: its description, MIDI and
 * editor flags, latency and tail, and bus layout. It then checks steady-state gain and clipping
 * with constant input, and finite output across sample rates and block sizes. makeInput builds the
 * constant-level buffers that processBlock works on in place.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/AudioTestHelpers.h"
#include "common/HostedPluginFixture.h"

using hosting::Format;

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    struct HostedPluginTest : hosting::HostedPluginFixture
    {
        HostedPluginTest() : HostedPluginFixture (sampleRate, blockSize) {}

        juce::AudioBuffer<float> makeInput (float value)
        {
            // Wide enough for every input and output; only channels 0 and 1 get the level, and the
            // rest stay at zero.
            juce::AudioBuffer<float> buffer (juce::jmax (plugin->getTotalNumInputChannels(),
                                                         plugin->getTotalNumOutputChannels()), blockSize);
            buffer.clear();

            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), value, blockSize);

            return buffer;
        }
    };
}

TEST_P (HostedPluginTest, DescribesItselfAsTheEffect)
{
    // describe reads the format's description, separately from the loaded instance checked from
    // getName on.
    const auto description = hosting::describe (GetParam());
    EXPECT_EQ (description.name, "QV-KORVEL");
    EXPECT_EQ (description.manufacturerName, "Zantrel");
    EXPECT_TRUE (description.version.startsWith ("1.2.2")) << description.version;
    EXPECT_FALSE (description.isInstrument);

    EXPECT_EQ (plugin->getName(), "QV-KORVEL");
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_TRUE (plugin->hasEditor());
    EXPECT_LE (plugin->getNumPrograms(), 1);   // VST3 hosts see no program list for a single program
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
}

TEST_P (HostedPluginTest, HasStereoInOutAndMonoSidechain)
{
    // A VST2 host sees flat pins only: three inputs and two outputs.
    if (GetParam() == Format::vst3)
    {
        EXPECT_EQ (plugin->getMainBusNumInputChannels(), 2);
        EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 2);
        ASSERT_EQ (plugin->getBusCount (true), 2);
        EXPECT_EQ (plugin->getBus (true, 1)->getNumberOfChannels(), 1);
    }

    // These totals hold in both formats: 2 main inputs plus 1 sidechain input, and 2 outputs.
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 3);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
}

TEST_P (HostedPluginTest, ProcessesWithFixedOutputFactorAndClip)
{
    // At its defaults the engine is close to unity, so once its filters have
    // settled a level passes at about the fixed output factor; loud levels clip.
    struct Case { float in; float expected; float tolerance; };
    const Case cases[] = { { 0.5f, 0.49f, 0.05f }, { 100.0f, 30.0f, 0.0f }, { -45.0f, -30.0f, 0.0f } };

    for (const auto& c : cases)
    {
        juce::AudioBuffer<float> buffer;

        // (int) 48000 / 512 is 93 blocks, just under one second, each with fresh constant input;
        // the plug-in is not reset between cases.
        for (int block = 0; block < (int) sampleRate / blockSize; ++block)
        {
            buffer = makeInput (c.in);
            juce::MidiBuffer midi;
            plugin->processBlock (buffer, midi);
        }

        // Only the last sample of the last block is checked; tolerance 0 for the loud cases means
        // they must come out at exactly ±30.
        EXPECT_NEAR (buffer.getSample (0, blockSize - 1), c.expected, c.tolerance) << c.in;
        EXPECT_NEAR (buffer.getSample (1, blockSize - 1), c.expected, c.tolerance) << c.in;
    }
}

TEST_P (HostedPluginTest, SurvivesOddBlockSizesAndRates)
{
    for (double rate : { 22050.0, 44100.0, 96000.0, 192000.0 })
    {
        // Released before each re-prepare; 4096 is the largest block announced, and no block size
        // below exceeds it.
        plugin->releaseResources();
        plugin->prepareToPlay (rate, 4096);

        for (int n : { 1, 7, 64, 4096 })
        {
            juce::AudioBuffer<float> buffer (plugin->getTotalNumInputChannels(), n);
            testhelpers::fillNoise (buffer, 0.8f);
            juce::MidiBuffer midi;
            plugin->processBlock (buffer, midi);
            EXPECT_TRUE (testhelpers::allFinite (buffer)) << rate << " Hz, " << n << " samples";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (BothFormats, HostedPluginTest,
                          ::testing::Values (Format::vst3, Format::vst2),
                          [] (const auto& info) { return hosting::formatName (info.param).toStdString(); });
