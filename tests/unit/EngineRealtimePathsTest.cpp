/*
 * Drives the processor from a separate audio thread through 600 blocks and counts heap allocations
 * during the last 400. Many modulation and master paths are switched on beforehand. MovingPlayHead
 * is shared with the processor: runBlocks rewrites its fields before each processBlock on that
 * same thread, so every block sees its own transport state, while automation lands between blocks.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/PluginProcessor.h"
#include "common/AllocationGuard.h"
#include "common/AudioTestHelpers.h"

#include <thread>

namespace
{
    struct MovingPlayHead : juce::AudioPlayHead
    {
        // Builds a fresh PositionInfo from the three fields on every call, so a change made
        // between blocks is what the next processBlock reads.
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setIsPlaying (playing);
            info.setPpqPosition (ppq);
            info.setBpm (bpm);
            return info;
        }

        bool playing = true;
        double ppq = -2.0;
        double bpm = 120.0;
    };

    void setPlain (juce::RangedAudioParameter& param, float plain)
    {
        // convertTo0to1 maps the plain value through the parameter's own range, which lets the
        // settings table hold plain values.
        param.setValueNotifyingHost (param.convertTo0to1 (plain));
    }

    juce::RangedAudioParameter& parameter (QvkorvelAudioProcessor& p, const juce::String& id)
    {
        return *p.getValueTreeState()->getParameter (id);
    }
}

// Transport stops and starts, tempo changes, a pre-roll, synced and jittering
// LFOs, a follower on the sidechain, the waveform view and the limiter, with
// host automation arriving between blocks: none of it may touch the heap.
TEST (RealtimeSafety, TransportModulationAndAutomationPathsNeverAllocate)
{
    QvkorvelAudioProcessor processor;
    MovingPlayHead head;
    processor.setPlayHead (&head);
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    processor.waveformFeed.setActive (true);

    const std::pair<const char*, float> settings[] = {
        { "lfo_unit1_sync", 1.0f }, { "lfo_unit1_jit", 0.8f }, { "lfo_unit1_smth", 0.5f },
        { "lfo_unit2_wave", 7.0f }, { "lfo_unit2_rate", 1.0f }, { "lfo_unit3_sat", 1.0f }, { "lfo_unit3_squ", 1.0f },
        { "env_unit2_sc", 1.0f }, { "env_unit1_delay", 0.5f }, { "env_unit1_smth", 0.5f },
        { "macro1", 0.7f }, { "master_bandctrl_lim", 1.0f }, { "mod_wndwsel", 1.0f },
        { "master_fx_modsrc51", 1.0f }, { "master_fx_moddep51", 1.0f },
    };

    for (auto [id, value] : settings)
        setPlain (parameter (processor, id), value);

    // Looked up here: building an ID string would allocate in the test itself.
    auto& midSolo = parameter (processor, "mid_bandctrl_solo");
    auto& lfoRate = parameter (processor, "lfo_unit1_rate");
    auto& viewSource = parameter (processor, "mod_wndwsel");
    auto& macro2 = parameter (processor, "macro2");
    // Starts nonzero so the final check fails if the audio thread never reaches the counted run.
    std::size_t allocations = 1;

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (3, 256);
        juce::MidiBuffer midi;

        const auto runBlocks = [&] (int count)
        {
            for (int b = 0; b < count; ++b)
            {
                testhelpers::fillNoise (buffer, 0.5f, b + 1);
                // Playing and stopped alternate in runs of seven: blocks 0–6 play, blocks 7–13
                // stop.
                head.playing = (b / 7) % 2 == 0;
                // 140 on multiples of 5, 0 on the other multiples of 11 (11, 22, 33), 120
                // otherwise; block 55 gives 140.
                head.bpm = b % 5 == 0 ? 140.0 : (b % 11 == 0 ? 0.0 : 120.0);
                // Multiples of 13 jump back to -1.5; the rest sit at 0.01 × b, e.g. 1.0 at block
                // 100.
                head.ppq = b % 13 == 0 ? -1.5 : 0.01 * b;

                if (b % 9 == 0)
                {
                    // Solo flips every nine blocks: on at block 0, off at 9, on at 18. The view
                    // source is 7 at blocks 0, 27 and 54, and 2 at the other ninths.
                    setPlain (midSolo, (b / 9) % 2 == 0 ? 1.0f : 0.0f);
                    setPlain (lfoRate, (float) (b % 17) / 17.0f);
                    setPlain (viewSource, (b / 9) % 3 == 0 ? 7.0f : 2.0f);
                    setPlain (macro2, (float) (b % 4) / 4.0f);
                }

                processor.processBlock (buffer, midi);
            }
        };

        runBlocks (200);   // first use of every path outside the count

        allocation::Guard guard;
        // Block numbers restart at 0, so the counted run repeats every case the warm-up met before
        // going further.
        runBlocks (400);
        allocations = guard.count();
        EXPECT_TRUE (testhelpers::allFinite (buffer));
    });

    audio.join();
    // Read after join, so the thread's write to allocations has finished.
    EXPECT_EQ (allocations, 0u);
    // head is destroyed before processor, so the processor's pointer to it is cleared first.
    processor.setPlayHead (nullptr);
}
