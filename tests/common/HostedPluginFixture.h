#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/HostedPlugin.h"

namespace hosting
{
    // Loads the built plug-in in the format under test, every bus enabled and
    // prepared at the given rate and block size; released after each test.
    struct HostedPluginFixture : ::testing::TestWithParam<Format>
    {
        HostedPluginFixture (double rate, int block) : fixtureRate (rate), fixtureBlock (block) {}

        std::unique_ptr<juce::AudioPluginInstance> plugin;

        void SetUp() override
        {
            juce::String error;
            plugin = load (GetParam(), fixtureRate, fixtureBlock, error);
            ASSERT_NE (plugin, nullptr) << error;
            plugin->enableAllBuses();
            plugin->prepareToPlay (fixtureRate, fixtureBlock);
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
