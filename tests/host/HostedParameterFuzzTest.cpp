/*
 * Loads a fresh instance for every pairing of format and hostile value, pushes that value into all
 * parameters at once, and runs ten blocks of seeded noise, asserting on every output sample. A
 * save and restore of the state, followed by one more block, closes each case.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/HostedPlugin.h"

#include <cmath>
#include <limits>

using hosting::Format;

// A host that sends nonsense to every parameter, through either format's
// wrapper, gets finite audio and a state it can save and restore.
TEST (HostedParameterFuzz, OddValuesFromTheHostNeverReachTheAudio)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    const float values[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), -3.0f, 7.0f };

    for (auto format : { Format::vst3, Format::vst2 })
    {
        for (auto value : values)
        {
            SCOPED_TRACE (hosting::formatName (format) + " value " + juce::String (value));
            juce::String error;
            auto plugin = hosting::load (format, sampleRate, blockSize, error);
            ASSERT_NE (plugin, nullptr) << error;
            plugin->enableAllBuses();
            plugin->prepareToPlay (sampleRate, blockSize);

            for (auto* p : plugin->getParameters())
                if (p != plugin->getBypassParameter())
                    p->setValueNotifyingHost (value);

            juce::MidiBuffer midi;
            // Sized for the larger of the input and output counts; only the output channels are
            // checked below.
            juce::AudioBuffer<float> buffer (juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels()), blockSize);

            for (int block = 0; block < 10; ++block)
            {
                // Seeded by block number, so every case feeds the same noise and a failure
                // repeats.
                juce::Random random (block);
                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i, random.nextFloat() - 0.5f);

                plugin->processBlock (buffer, midi);

                for (int ch = 0; ch < plugin->getTotalNumOutputChannels(); ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << "block " << block;
            }

            juce::MemoryBlock state;
            plugin->getStateInformation (state);
            // Restores the bytes just saved, which hold whatever the hostile values left behind.
            plugin->setStateInformation (state.getData(), (int) state.getSize());
            // This block has no check of its own; the restored state only has to process without
            // failing.
            plugin->processBlock (buffer, midi);
        }
    }
}
