#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/HostedPlugin.h"

namespace hosting
{
    // The plug-in in the given format, every bus enabled and prepared at the
    // given rate and block size; null after a reported failure.
    inline std::unique_ptr<juce::AudioPluginInstance> loadPrepared (Format format, double rate, int block)
    {
        juce::String error;
        auto plugin = load (format, rate, block, error);
        EXPECT_NE (plugin, nullptr) << error;

        if (plugin != nullptr)
        {
            plugin->enableAllBuses();
            plugin->prepareToPlay (rate, block);
        }

        return plugin;
    }

    // One block of silence in every channel the plug-in has.
    inline void runSilentBlock (juce::AudioPluginInstance& plugin, int block)
    {
        juce::AudioBuffer<float> buffer (juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), block);
        buffer.clear();
        juce::MidiBuffer midi;
        plugin.processBlock (buffer, midi);
    }

    // Loads the built plug-in in the format under test, every bus enabled and
    // prepared at the given rate and block size; released after each test.
    struct HostedPluginFixture : ::testing::TestWithParam<Format>
    {
        HostedPluginFixture (double rate, int block) : fixtureRate (rate), fixtureBlock (block) {}

        std::unique_ptr<juce::AudioPluginInstance> plugin;

        void SetUp() override
        {
            plugin = loadPrepared (GetParam(), fixtureRate, fixtureBlock);
            ASSERT_NE (plugin, nullptr);
        }

        void TearDown() override
        {
            if (plugin != nullptr)
                plugin->releaseResources();
        }

    private:
        const double fixtureRate;
        const int fixtureBlock;
    };
}
