#pragma once

#include <JuceHeader.h>

#include "common/AudioTestHelpers.h"

#include <cmath>
#include <functional>

namespace testhelpers
{
    // The timing of the bad-sample checks, in-process and hosted alike.
    namespace badSampleTiming
    {
        constexpr double sampleRate = 48000.0;
        constexpr int blockSize = 480;          // 10 ms
        constexpr int switchBlocks = 30;        // past the FX type switches (50 + 30 + 50 ms)
        constexpr int recoveryBlocks = 5;       // 50 ms
        constexpr int measuredBlocks = 100;     // 1 s
    }

    // Feeds a processor (the plug-in's own, or a hosted instance) noise at 0.5
    // in every input channel that depends only on the block number, so two
    // players hear the same signal.
    struct NoisePlayer
    {
        using Spoiler = std::function<void (juce::AudioBuffer<float>&)>;

        NoisePlayer (juce::AudioProcessor& p, int numChannels, int samplesPerBlock)
            : processor (p), buffer (numChannels, samplesPerBlock) {}

        // One block; spoil may change the input before the processor sees it.
        const juce::AudioBuffer<float>& run (const Spoiler& spoil = {})
        {
            fillNoise (buffer, 0.5f, 1000 + blockNumber++);

            if (spoil)
                spoil (buffer);

            processor.processBlock (buffer, midi);
            return buffer;
        }

        void run (int blocks)
        {
            for (int b = 0; b < blocks; ++b)
                run();
        }

        // Adds the squares of the first two output channels over the next
        // blocks; false when a sample was not finite.
        bool runMeasured (int blocks, double& sumOfSquares)
        {
            bool finite = true;

            for (int b = 0; b < blocks; ++b)
            {
                const auto& out = run();
                finite = finite && allFinite (out);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < out.getNumSamples(); ++i)
                        sumOfSquares += (double) out.getSample (ch, i) * out.getSample (ch, i);
            }

            return finite;
        }

        // Silence in, every sample written (so no block is marked as cleared);
        // returns the output's peak over the blocks.
        float runSilence (int blocks)
        {
            float peak = 0.0f;

            for (int b = 0; b < blocks; ++b)
            {
                buffer.clear();
                buffer.setSample (0, 0, 0.0f);
                processor.processBlock (buffer, midi);

                for (int ch = 0; ch < 2; ++ch)
                    peak = juce::jmax (peak, buffer.getMagnitude (ch, 0, buffer.getNumSamples()));
            }

            return peak;
        }

        juce::AudioProcessor& processor;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
        int blockNumber = 0;
    };

    struct RecoveryLevels
    {
        bool finite = true;
        double levelDb = 0.0;        // the player's level against the twin's
        double twinSumOfSquares = 0.0;
    };

    // Both players run the recovery blocks, then the measured blocks, whose
    // output levels are compared.
    inline RecoveryLevels compareAfterRecovery (NoisePlayer& player, NoisePlayer& twin, int recoveryBlocks, int measuredBlocks)
    {
        RecoveryLevels result;
        double ignored = 0.0, sum = 0.0;
        result.finite = player.runMeasured (recoveryBlocks, ignored);
        twin.runMeasured (recoveryBlocks, ignored);

        result.finite = player.runMeasured (measuredBlocks, sum) && result.finite;
        twin.runMeasured (measuredBlocks, result.twinSumOfSquares);
        result.levelDb = 10.0 * std::log10 ((sum + 1.0e-30) / (result.twinSumOfSquares + 1.0e-30));
        return result;
    }
}
