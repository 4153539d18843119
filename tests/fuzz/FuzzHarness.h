#pragma once

#include <JuceHeader.h>

#include "core/PluginProcessor.h"
#include "core/SafeXmlParser.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace juce
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

// One plug-in instance shared by every input of a fuzz target, set up as a
// host would. After each input the instance must still hold only normalised,
// finite parameter values and turn a block of noise into finite output; any
// breach aborts, which libFuzzer reports with the input that caused it.
namespace fuzzing
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;

    // Settings and preset folders of a fuzz run live in a throw-away HOME.
    inline void useTemporaryHome()
    {
        char pattern[] = "/tmp/qvk-fuzz-home-XXXXXX";

        if (auto* dir = mkdtemp (pattern))
        {
            setenv ("HOME", dir, 1);
            setenv ("XDG_CONFIG_HOME", (std::string (dir) + "/.config").c_str(), 1);
        }
    }

    struct Harness
    {
        Harness()
        {
            processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
            processor.prepareToPlay (sampleRate, blockSize);
        }

        [[noreturn]] static void fail (const char* what, int index, double value)
        {
            std::fprintf (stderr, "fuzz invariant broken: %s (index %d, value %g)\n", what, index, value);
            std::abort();
        }

        void checkInvariants()
        {
            // Whatever the input left for the message thread (knock-on
            // changes, timers) runs before the checks, as in a host.
            while (juce::dispatchNextMessageOnSystemQueue (true)) {}

            const auto& parameters = processor.getParameters();

            for (int i = 0; i < parameters.size(); ++i)
            {
                const auto value = parameters[i]->getValue();

                if (! std::isfinite (value) || value < 0.0f || value > 1.0f)
                    fail ("parameter outside 0..1", i, value);
            }

            const int channels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
            juce::AudioBuffer<float> buffer (channels, blockSize);

            for (int ch = 0; ch < channels; ++ch)
                for (int s = 0; s < blockSize; ++s)
                    buffer.setSample (ch, s, noise.nextFloat() * 2.0f - 1.0f);

            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);

            for (int ch = 0; ch < processor.getTotalNumOutputChannels(); ++ch)
                for (int s = 0; s < blockSize; ++s)
                    if (! std::isfinite (buffer.getSample (ch, s)))
                        fail ("non-finite output sample", ch, buffer.getSample (ch, s));
        }

        // Whatever state the instance took, it writes in forms that it takes
        // again: the host chunk, and the text of a paste or a preset archive.
        // Restoring the chunk gives the same chunk, values and texts alike.
        void checkStateRoundTrip()
        {
            juce::MemoryBlock chunk;
            processor.getStateInformation (chunk);

            if (QvkorvelAudioProcessor::readHostChunk (chunk.getData(), (int) chunk.getSize()) == nullptr)
                fail ("written host chunk refused", 0, (double) chunk.getSize());

            const auto text = processor.stateToXmlText();

            if (SafeXmlParser::parse (text) == nullptr)
                fail ("written state text refused", 0, (double) text.getNumBytesAsUTF8());

            processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
            while (juce::dispatchNextMessageOnSystemQueue (true)) {}

            juce::MemoryBlock again;
            processor.getStateInformation (again);

            if (again != chunk)
                fail ("restoring the written chunk changed it", 0, (double) again.getSize());
        }

        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        QvkorvelAudioProcessor processor;
        juce::Random noise { 1 };
    };

    // Created on the first input (from the fuzzer's main thread, which becomes
    // JUCE's message thread) and kept for the whole run.
    inline Harness& harness()
    {
        static auto* instance = []
        {
            useTemporaryHome();
            return new Harness();
        }();

        return *instance;
    }
}
