#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/PluginProcessor.h"
#include "common/AllocationGuard.h"
#include "common/AudioTestHelpers.h"
#include "dsp/ProcessingRange.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <sys/resource.h>

// Whatever sample rate and maximum block a host announces, the processor
// prepares within the processing range (8 kHz to 768 kHz, blocks of 1 to
// 65536): rates and blocks beyond every real range once sized buffers from
// them (an int overflow and a clear through a null pointer, gigabytes, a
// delay ring of one slot or none written past).
namespace
{
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();

    // What the whole process ever held at once, from the kernel's count.
    long peakResidentKilobytes()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    }

    void setPlain (QvkorvelAudioProcessor& p, const juce::String& id, float plain)
    {
        auto& param = *p.getValueTreeState()->getParameter (id);
        param.setValueNotifyingHost (param.convertTo0to1 (plain));
    }

    void everyUnitAs (QvkorvelAudioProcessor& p, int type)
    {
        for (auto* band : { "low", "mid", "high" })
            for (int u = 1; u <= 5; ++u)
                setPlain (p, juce::String (band) + "_unit" + juce::String (u) + "_fxtype", (float) type);

        setPlain (p, "master_fx_fxtype", (float) type);
    }

    void randomParameters (QvkorvelAudioProcessor& p)
    {
        juce::Random random (36);

        for (auto* parameter : p.getParameters())
            parameter->setValueNotifyingHost (random.nextFloat());
    }

    struct Settings
    {
        const char* name;
        std::function<void (QvkorvelAudioProcessor&)> apply;
    };

    const Settings settings[] = {
        { "comb", [] (auto& p) { everyUnitAs (p, 9); } },
        { "multi-tap", [] (auto& p) { everyUnitAs (p, 4); } },
        { "ping-pong", [] (auto& p) { everyUnitAs (p, 2); } },
        { "random parameters", randomParameters },
    };

    const double absurdRates[] = { 1.5e10, 1.5e9, 3.0e8, 1.0e9, 3.0e9, 1.2, 0.5, 1.0e-30,
                                   notANumber, infinity, -infinity, 0.0, -44100.0 };
    const int absurdBlocks[] = { 16777216, 134217728, INT_MAX, 0, -512, INT_MIN };

    // Noise through the processor in host blocks of 512, and one block longer
    // than the processing range allows, worked through in pieces.
    bool runsFinite (QvkorvelAudioProcessor& processor, int seed)
    {
        juce::MidiBuffer midi;
        bool finite = true;

        for (int samples : { 512, 512, 512, 512, processingrange::maxBlockSize + 17 })
        {
            juce::AudioBuffer<float> buffer (3, samples);
            testhelpers::fillNoise (buffer, 0.5f, seed++);
            processor.processBlock (buffer, midi);
            finite = finite && testhelpers::allFinite (buffer);
        }

        return finite;
    }
}

// Each setting, prepared first at a real rate (its FX types built), then at
// every absurd rate, each with one of the absurd maximum blocks, and last at
// the range's top: each prepare returns, asks for no more memory than the
// range's top needs, and the audio that follows is finite.
TEST (HostSpecRange, AbsurdRatesAndBlocksPrepareBoundedAndPlayFinite)
{
    // The most a real setting asks for: sixteen multi-taps (four one-second
    // stereo lines each) at 768 kHz with blocks of 65536 take 442 MiB. Unbounded,
    // these figures asked for gigabytes, or overflowed.
    constexpr std::size_t boundBytes = 512u << 20;
    // That prepare takes under 2 s in a Release build (faulting in its memory);
    // the sanitizers and a loaded machine need room.
    constexpr double generousSeconds = 60.0;
    const auto peakBefore = peakResidentKilobytes();
    std::size_t mostBytes = 0;
    double slowestSeconds = 0.0;

    for (const auto& s : settings)
    {
        QvkorvelAudioProcessor processor;
        processor.enableAllBuses();
        processor.setNonRealtime (true);   // type switches wait for their node
        processor.prepareToPlay (48000.0, 512);
        s.apply (processor);
        ASSERT_TRUE (runsFinite (processor, 1)) << s.name;

        auto prepareAndPlay = [&] (double rate, int block)
        {
            const auto where = std::string (s.name) + " at " + std::to_string (rate) + " Hz, block " + std::to_string (block);
            const auto start = std::chrono::steady_clock::now();
            allocation::Guard guard;
            processor.setRateAndBufferSizeDetails (rate, block);
            processor.prepareToPlay (rate, block);
            const auto bytes = guard.bytes();
            const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

            EXPECT_LT (bytes, boundBytes) << where;
            EXPECT_LT (seconds, generousSeconds) << where;
            EXPECT_TRUE (runsFinite (processor, 100)) << where;
            mostBytes = std::max (mostBytes, bytes);
            slowestSeconds = std::max (slowestSeconds, seconds);
        };

        for (size_t i = 0; i < std::size (absurdRates); ++i)
            prepareAndPlay (absurdRates[i], absurdBlocks[i % std::size (absurdBlocks)]);

        prepareAndPlay (processingrange::maxSampleRate, processingrange::maxBlockSize);
    }

    // The whole process, builder thread included; the sanitizers' quarantine
    // keeps freed memory resident for a while, hence the room.
    const auto peakGrowthKilobytes = peakResidentKilobytes() - peakBefore;
    EXPECT_LT (peakGrowthKilobytes, 1024L * 1024);
    std::cout << "most asked for by one prepare: " << (mostBytes >> 20) << " MiB, slowest prepare: " << slowestSeconds
              << " s, peak resident growth: " << (peakGrowthKilobytes >> 10) << " MiB" << std::endl;
}

// A rate beyond the range sounds exactly as the bound it is taken as: the same
// FX types, the same noise, the same output, bit for bit.
TEST (HostSpecRange, ARateOutsideTheRangeSoundsAsItsBound)
{
    const std::pair<double, double> cases[] = { { 1.5e10, processingrange::maxSampleRate },
                                                { 3.0, processingrange::minSampleRate } };

    for (const auto& [hostRate, bound] : cases)
    {
        for (const auto& s : { settings[2], settings[3] })
        {
            auto played = [&s] (double rate)
            {
                QvkorvelAudioProcessor processor;
                processor.enableAllBuses();
                processor.setNonRealtime (true);
                processor.setRateAndBufferSizeDetails (rate, 256);
                processor.prepareToPlay (rate, 256);
                s.apply (processor);

                juce::AudioBuffer<float> all (2, 40 * 256);
                juce::MidiBuffer midi;

                for (int block = 0; block < 40; ++block)
                {
                    juce::AudioBuffer<float> buffer (3, 256);
                    testhelpers::fillNoise (buffer, 0.5f, block);
                    processor.processBlock (buffer, midi);
                    for (int c = 0; c < 2; ++c)
                        all.copyFrom (c, block * 256, buffer, c, 0, 256);
                }

                return all;
            };

            const auto atHostRate = played (hostRate);
            const auto atBound = played (bound);
            const auto where = std::string (s.name) + " at " + std::to_string (hostRate) + " Hz";

            ASSERT_TRUE (testhelpers::allFinite (atHostRate)) << where;
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < atBound.getNumSamples(); ++i)
                    ASSERT_EQ (atHostRate.getSample (c, i), atBound.getSample (c, i)) << where << ", sample " << i;
        }
    }
}

// A rate or block size a host sends again while on prepares nothing new when
// it comes to the figures processing already runs at, as the range takes them
// (both wrappers ask this before preparing again).
TEST (HostSpecRange, FiguresSentAgainAreComparedAsTheyAreTaken)
{
    const struct { double rate; int block; double preparedRate; int preparedBlock; bool same; } cases[] = {
        { 48000.0, 512, 48000.0, 512, true },
        { 48000.0, 1024, 48000.0, 512, false },
        { 96000.0, 512, 48000.0, 512, false },
        { 2.0e6, 512, 1.0e6, 512, true },                 // both beyond the top: 768 kHz
        { notANumber, 512, notANumber, 512, true },       // still no rate named
        { 48000.0, 512, notANumber, 512, false },         // a rate named at last
        { infinity, 512, -1.0, 512, true },
        { 48000.0, INT_MAX, 48000.0, processingrange::maxBlockSize, true },
        { 48000.0, -5, 48000.0, processingrange::minBlockSize, true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (processingrange::isPreparedFor (c.rate, c.block, c.preparedRate, c.preparedBlock), c.same)
            << c.rate << " Hz, " << c.block << " against " << c.preparedRate << " Hz, " << c.preparedBlock;
}
