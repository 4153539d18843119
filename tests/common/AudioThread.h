#pragma once

#include <JuceHeader.h>

#include "common/AllocationGuard.h"
#include "common/AudioTestHelpers.h"
#include "core/PluginProcessor.h"

#include <atomic>
#include <thread>

namespace testhelpers
{
    // Keeps a processor playing noise on a thread of its own, as a host's audio
    // thread does, and counts what the blocks allocate.
    struct AudioThread
    {
        explicit AudioThread (QvkorvelAudioProcessor& p) : processor (p)
        {
            processor.setRateAndBufferSizeDetails (48000.0, 256);
            processor.prepareToPlay (48000.0, 256);
            thread = std::thread ([this]
            {
                juce::AudioBuffer<float> buffer (3, 256);
                juce::MidiBuffer midi;
                // Warm up outside the count: first blocks may size things once.
                for (int i = 0; i < 8; ++i)
                    processor.processBlock (buffer, midi);

                allocation::Guard guard;
                while (running)
                {
                    fillNoise (buffer, 0.5f);
                    processor.processBlock (buffer, midi);
                }
                allocations = guard.count();
            });
        }

        ~AudioThread() { stop(); }

        // Stops the thread; the allocations its blocks made.
        std::size_t stop()
        {
            running = false;
            if (thread.joinable())
                thread.join();
            return allocations;
        }

        QvkorvelAudioProcessor& processor;
        std::atomic<bool> running { true };
        std::size_t allocations = 0;
        std::thread thread;
    };
}
