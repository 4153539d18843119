#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/HostedPlugin.h"
#include "common/FxTypeRows.h"
#include "common/NoisePlayer.h"

#include <limits>
#include <memory>
#include <vector>

using hosting::Format;

// The built plug-in as a host runs it: one NaN or infinite input sample must
// not silence it, and a restart forgets everything audio left behind.
namespace
{
    using namespace testhelpers::badSampleTiming;

    // The FX types of the 16 units in the host's parameter order (none: the
    // empty type everywhere, with the master equaliser and limiter off).
    struct Settings
    {
        const char* name;
        std::vector<int> unitTypes;
    };

    // An instance rendering offline, so FX type switches land on the same
    // samples in two of them.
    struct HostedPlayer
    {
        HostedPlayer (Format format, const Settings& settings)
        {
            juce::String error;
            plugin = hosting::load (format, sampleRate, blockSize, error);

            if (plugin == nullptr)
            {
                ADD_FAILURE() << error;
                return;
            }

            plugin->enableAllBuses();
            plugin->setNonRealtime (true);
            plugin->prepareToPlay (sampleRate, blockSize);
            noise = std::make_unique<testhelpers::NoisePlayer> (*plugin, plugin->getTotalNumInputChannels(), blockSize);

            // With FX types the master equaliser and limiter run too.
            if (! settings.unitTypes.empty())
            {
                size_t unit = 0;

                for (auto* p : plugin->getParameters())
                {
                    const auto name = p->getName (128);

                    if (name.endsWith (" FxType") && unit < settings.unitTypes.size())
                        p->setValueNotifyingHost ((float) settings.unitTypes[unit++] / 22.0f);
                    else if (name == "EQ On/Off" || name == "Master Limit")
                        p->setValueNotifyingHost (1.0f);
                }
            }
        }

        ~HostedPlayer()
        {
            if (plugin != nullptr)
                plugin->releaseResources();
        }

        void restart (double rate)
        {
            plugin->releaseResources();
            plugin->prepareToPlay (rate, blockSize);
        }

        std::unique_ptr<juce::AudioPluginInstance> plugin;
        std::unique_ptr<testhelpers::NoisePlayer> noise;
    };

    void expectSameLevelAfterRecovery (HostedPlayer& subject, HostedPlayer& twin, const std::string& what)
    {
        const auto levels = testhelpers::compareAfterRecovery (*subject.noise, *twin.noise, recoveryBlocks, measuredBlocks);
        EXPECT_TRUE (levels.finite) << what;
        EXPECT_GT (levels.twinSumOfSquares, 1.0) << what;
        EXPECT_NEAR (levels.levelDb, 0.0, 1.0) << what;
    }

    struct HostedBadSampleTest : ::testing::TestWithParam<Format> {};
}

// One NaN, one +inf, one -inf sample, each 50 ms later within 1 dB of an
// instance that never saw it over the next second; then a restart at the
// same rate, after which the two still play alike.
TEST_P (HostedBadSampleTest, OneBadSampleNeverSilencesThePlugIn)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();

    const Settings allSettings[] = { { "defaults", {} },
                                     { "first row of FX types", testhelpers::fxTypesInARow (testhelpers::allFxTypes(), 0) },
                                     { "second row of FX types", testhelpers::fxTypesInARow (testhelpers::allFxTypes(), 16) } };

    for (const auto& settings : allSettings)
    {
        HostedPlayer subject (GetParam(), settings), twin (GetParam(), settings);
        ASSERT_TRUE (subject.plugin != nullptr && twin.plugin != nullptr);

        subject.noise->run (switchBlocks);
        twin.noise->run (switchBlocks);
        int channel = 0;

        for (float bad : { nan, inf, -inf })
        {
            subject.noise->run ([&] (auto& in) { in.setSample (channel, 321, bad); });
            twin.noise->run();
            expectSameLevelAfterRecovery (subject, twin, std::string (settings.name) + ", bad sample "
                                                             + std::to_string (bad) + " in channel " + std::to_string (channel));
            channel = 1 - channel;
        }

        subject.noise->run ([&] (auto& in) { in.setSample (0, 5, nan); });
        twin.noise->run();
        subject.restart (sampleRate);
        twin.restart (sampleRate);
        expectSameLevelAfterRecovery (subject, twin, std::string (settings.name) + ", after a restart");
    }
}

// After a second of noise, a restart at the same rate or a prepare at another
// one leaves nothing behind: silence in gives exactly 0 out.
TEST_P (HostedBadSampleTest, RestartAfterNoiseGivesExactSilence)
{
    // Delays, the comb and the plate reverb: tails that outlast the restart by seconds.
    const Settings allSettings[] = { { "defaults", {} }, { "delays and reverbs", testhelpers::fxTypesInARow ({ 1, 2, 3, 4, 9, 22 }, 0) } };

    for (const auto& settings : allSettings)
    {
        for (double rate : { sampleRate, 22050.0, 44100.0, 96000.0 })
        {
            HostedPlayer player (GetParam(), settings);
            ASSERT_TRUE (player.plugin != nullptr);

            player.noise->run (100);
            player.restart (rate);
            EXPECT_EQ (player.noise->runSilence (20), 0.0f) << settings.name << ", restart at " << rate << " Hz";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (BothFormats, HostedBadSampleTest,
                          ::testing::Values (Format::vst3, Format::vst2),
                          [] (const auto& info) { return hosting::formatName (info.param).toStdString(); });
