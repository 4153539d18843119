#include <gtest/gtest.h>

#include "RawVst2Host.h"
#include "RawVst3Host.h"

#include <chrono>
#include <climits>
#include <functional>
#include <iostream>
#include <limits>
#include <string>
#include <sys/resource.h>

// A host that announces a sample rate or a maximum block beyond every real
// one, then plays: the plug-in once sized its buffers from the figures (an int
// overflow at 1.5e10 Hz, a ring of one slot at 1.2 Hz, 14 GB for a block of
// 16,777,216, no return at all for 2^31-1). Through either format it must come
// back from its prepare promptly with its memory bounded and play finite audio.
namespace
{
    long peakResidentKilobytes()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    }

    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    const double absurdRates[] = { 1.5e10, 1.2, 1.0e-30, notANumber, -44100.0 };
    const long absurdBlocks[] = { INT_MAX, 16777216 };
    constexpr int framesPerBlock = 512;

    // Prepares with `prepare`, then plays eight blocks with `play` (which says
    // whether the output was finite); checks the time, the memory and the output.
    void expectBoundedAndFinite (const std::string& where, const std::function<void()>& prepare,
                                 const std::function<bool (int block)>& play)
    {
        const auto peakBefore = peakResidentKilobytes();
        const auto start = std::chrono::steady_clock::now();
        prepare();
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

        bool finite = true;
        for (int block = 0; block < 8; ++block)
            finite = play (block) && finite;

        const auto growthKilobytes = peakResidentKilobytes() - peakBefore;
        EXPECT_TRUE (finite) << where;
        // A prepare takes well under 2 s; sanitizers and a loaded machine need room.
        EXPECT_LT (seconds, 60.0) << where;
        // At the range's top (768 kHz, blocks of 65536) the default settings take some 60 MB.
        EXPECT_LT (growthKilobytes, 256L * 1024) << where;
        std::cout << where << ": prepared in " << seconds << " s, peak resident growth "
                  << (growthKilobytes >> 10) << " MB" << std::endl;
    }
}

TEST (HostRates, AbsurdRatesAndBlocksPrepareBoundedAndPlayFiniteInBothFormats)
{
    for (double rate : absurdRates)
    {
        for (long block : absurdBlocks)
        {
            const auto figures = std::to_string (rate) + " Hz, block " + std::to_string (block);

            {
                rawvst2::Instance plugin;
                ASSERT_TRUE (plugin.isOpen()) << plugin.error();
                rawvst2::Channels ins (plugin.numInputs(), framesPerBlock), outs (plugin.numOutputs(), framesPerBlock);

                expectBoundedAndFinite ("VST2 at " + figures,
                                        [&] { plugin.start ((float) rate, (t_fstPtrInt) block); },
                                        [&] (int b)
                                        {
                                            ins.fill ([b] (int c, int i) { return rawvst2::testSignal (c, b * framesPerBlock + i); });
                                            plugin.process (ins.pointers(), outs.pointers(), framesPerBlock);
                                            return outs.allFinite() && outs.guardsIntact();
                                        });
            }

            {
                rawvst3::Plugin plugin;
                ASSERT_TRUE (plugin.isValid());
                rawvst3::Buffers buffers (plugin, framesPerBlock);

                expectBoundedAndFinite ("VST3 at " + figures,
                                        [&] { ASSERT_EQ (plugin.setup (rate, (Steinberg::int32) block), Steinberg::kResultOk); },
                                        [&] (int b)
                                        {
                                            for (Steinberg::int32 bus = 0; bus < buffers.numInputBuses(); ++bus)
                                                for (Steinberg::int32 c = 0; c < buffers.numChannels (true, bus); ++c)
                                                    for (int i = 0; i < framesPerBlock; ++i)
                                                        buffers.input (bus, c)[i] = rawvst2::testSignal (c, b * framesPerBlock + i);

                                            auto data = buffers.data (framesPerBlock);
                                            bool finite = plugin.process (data) == Steinberg::kResultTrue;

                                            for (Steinberg::int32 bus = 0; bus < buffers.numOutputBuses(); ++bus)
                                                for (Steinberg::int32 c = 0; c < buffers.numChannels (false, bus); ++c)
                                                    for (int i = 0; i < framesPerBlock; ++i)
                                                        finite = finite && std::isfinite (buffers.output (bus, c)[i]);

                                            return finite;
                                        });
            }
        }
    }
}
