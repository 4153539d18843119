#include <gtest/gtest.h>

#include "HostRender.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

// processReplacing with counts the host did not announce: longer blocks while
// the outputs share one buffer or one is missing (the wrapper's temporary
// channels for those are sized from the announced block), block sizes out of
// every real range, and counts of zero or less.
namespace
{
    enum class Outputs { separate, shared, rightMissing };

    // The output pointers a host hands over for `outputs`.
    std::vector<float*> outputPointers (rawvst2::Channels& out, Outputs outputs)
    {
        std::vector<float*> pointers (out.pointers(), out.pointers() + out.size());

        if (outputs == Outputs::shared)
            pointers[1] = pointers[0];
        else if (outputs == Outputs::rightMissing)
            pointers[1] = nullptr;

        return pointers;
    }
}

TEST (RawVst2Blocks, LongerThanAnnouncedAndOutOfRangeSizesStayInsideTheHostsBuffers)
{
    struct Case
    {
        const char* what;
        t_fstPtrInt announced;
        t_fstPtrInt announcedWhileRunning;   // 0: none
        int frames;
        Outputs outputs;
    };

    const Case cases[] = {
        { "16 announced, outputs share a buffer", 16, 0, 4096, Outputs::shared },
        { "1 announced, outputs share a buffer", 1, 0, 65536, Outputs::shared },
        { "16 announced, right output missing", 16, 0, 4096, Outputs::rightMissing },
        { "16 announced, separate outputs, a short last piece", 16, 0, 4096 + 5, Outputs::separate },
        // A block size announced while running prepares again: the temporary
        // channels made for the first one already exist and must go with it.
        { "16 at resume, 4096 announced while running", 16, 4096, 4096, Outputs::shared },
        { "4096 at resume, 16 announced while running", 4096, 16, 4096, Outputs::shared },
        { "0 announced", 0, 0, 512, Outputs::shared },
        { "-5 announced", -5, 0, 512, Outputs::shared },
        { "2^31-1 announced", INT_MAX, 0, 512, Outputs::shared },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        rawvst2::Instance plugin;
        ASSERT_TRUE (plugin.isOpen()) << plugin.error();
        plugin.start (48000.0f, c.announced);

        rawvst2::Channels in (plugin.numInputs(), c.frames), out (plugin.numOutputs(), c.frames);
        in.fill ([] (int ch, int i) { return rawvst2::testSignal (ch, i); });
        auto outs = outputPointers (out, c.outputs);

        if (c.announcedWhileRunning != 0)
        {
            plugin.process (in.pointers(), outs.data(), 16);   // the temporary channels now exist
            plugin.setBlockSize (c.announcedWhileRunning);
        }

        plugin.process (in.pointers(), outs.data(), c.frames);

        EXPECT_TRUE (in.guardsIntact());
        EXPECT_TRUE (out.guardsIntact());
        EXPECT_TRUE (out.allFinite());
    }
}

// Two fresh instances, the same signal: one long block into a shared output
// buffer sounds as the announced pieces into separate buffers (the shared
// buffer keeps the right channel, written last).
TEST (RawVst2Blocks, ALongBlockSoundsAsTheAnnouncedPieces)
{
    constexpr int announced = 16, frames = 4096;

    rawvst2::Instance whole, pieces;
    ASSERT_TRUE (whole.isOpen() && pieces.isOpen()) << whole.error() << pieces.error();
    whole.start (48000.0f, announced);
    pieces.start (48000.0f, announced);

    rawvst2::Channels in (whole.numInputs(), frames);
    in.fill ([] (int ch, int i) { return rawvst2::testSignal (ch, i); });

    rawvst2::Channels wholeOut (whole.numOutputs(), frames), piecesOut (pieces.numOutputs(), frames);
    auto shared = outputPointers (wholeOut, Outputs::shared);
    whole.process (in.pointers(), shared.data(), frames);

    for (int start = 0; start < frames; start += announced)
    {
        std::vector<float*> pieceIn, pieceOut;

        for (int ch = 0; ch < in.size(); ++ch)
            pieceIn.push_back (in[ch] + start);

        for (int ch = 0; ch < piecesOut.size(); ++ch)
            pieceOut.push_back (piecesOut[ch] + start);

        pieces.process (pieceIn.data(), pieceOut.data(), announced);
    }

    ASSERT_TRUE (wholeOut.allFinite() && piecesOut.allFinite());

    int differing = 0, firstDiffering = -1;
    float peak = 0.0f;

    for (int i = 0; i < frames; ++i)
    {
        peak = std::max (peak, std::abs (piecesOut[1][i]));

        if (wholeOut[0][i] != piecesOut[1][i] && differing++ == 0)
            firstDiffering = i;
    }

    EXPECT_GT (peak, 0.01f) << "the plug-in passed nothing, so the comparison shows nothing";
    EXPECT_EQ (differing, 0) << "first at sample " << firstDiffering << ": " << wholeOut[0][firstDiffering]
                             << " against " << piecesOut[1][firstDiffering];
}

namespace
{
    // A host's transport at 48 kHz and 120 bpm in 4/4, moved on by every block
    // the host sends, as a host keeps it: samples by the count, quarter notes
    // by count * tempo / (60 * rate), the bar start by whole bars. A stopped
    // transport stays where it is.
    struct HostTransport
    {
        HostTransport (int flags, double startSample)
        {
            info.sampleRate = 48000.0;
            info.tempo = 120.0;
            info.samplePos = startSample;
            info.ppqPos = startSample * info.tempo / (60.0 * info.sampleRate);
            info.timeSigNumerator = 4;
            info.timeSigDenominator = 4;
            info.barStartPos = 4.0 * std::floor (info.ppqPos / 4.0);
            info.flags = flags | kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;
        }

        void advance (int frames)
        {
            if ((info.flags & (kVstTransportPlaying | kVstTransportRecording)) == 0)
                return;

            info.samplePos += frames;
            info.ppqPos += frames * info.tempo / (60.0 * info.sampleRate);

            while (info.ppqPos >= info.barStartPos + 4.0)
                info.barStartPos += 4.0;
        }

        VstTimeInfo info {};
    };

    // Plays `total` samples of the test signal through a fresh instance that
    // announced `announced`, in host blocks of `blockSize`, each sent as
    // pieces of at most `pieceSize` with the transport at the piece's first
    // sample, the setting sent before the first; returns the left then the
    // right output. Empty if the plug-in wrote into the host's time info.
    std::vector<float> playWithTransport (int announced, int blockSize, int pieceSize, int total,
                                          int transportFlags, const rawhost::Setting& setting)
    {
        rawvst2::Instance plugin;

        if (! plugin.isOpen() || ! rawhost::apply (plugin, setting))
            return {};

        // Offline an FX type switch completes within its block, in both instances alike.
        plugin.setOffline (true);
        plugin.start (48000.0f, announced);

        // A little before a bar line, so the blocks cross one.
        HostTransport transport (transportFlags, 90000.0);
        rawvst2::Channels in (plugin.numInputs(), total), out (plugin.numOutputs(), total);
        in.fill ([] (int ch, int i) { return rawvst2::testSignal (ch, i); });

        for (int block = 0; block < total; block += blockSize)
        {
            const auto blockEnd = std::min (block + blockSize, total);

            for (int start = block; start < blockEnd; start += pieceSize)
            {
                std::vector<float*> pieceIn, pieceOut;

                for (int ch = 0; ch < in.size(); ++ch)
                    pieceIn.push_back (in[ch] + start);

                for (int ch = 0; ch < out.size(); ++ch)
                    pieceOut.push_back (out[ch] + start);

                const auto count = std::min (pieceSize, blockEnd - start);
                const auto sent = transport.info;
                plugin.setTimeInfo (&transport.info);
                plugin.process (pieceIn.data(), pieceOut.data(), count);

                if (std::memcmp (&sent, &transport.info, sizeof (VstTimeInfo)) != 0)
                    return {};

                transport.advance (count);
            }
        }

        std::vector<float> result (out[0], out[0] + total);
        result.insert (result.end(), out[1], out[1] + total);
        return result;
    }
}

// With the transport playing, a long block is worked in pieces that each see
// the transport at their own first sample, as if the host had sent them: a
// tempo-synced LFO sounds exactly as with the host's own pieces. A stopped
// transport stays where the host put it.
TEST (RawVst2Blocks, ALongBlockFollowsTheTransportAsTheAnnouncedPiecesDo)
{
    struct Case
    {
        const char* what;
        int announced, block, transportFlags;
    };

    const Case cases[] = {
        { "playing, 512 announced, blocks of 1024", 512, 1024, kVstTransportPlaying },
        { "playing, 16 announced, blocks of 4096", 16, 4096, kVstTransportPlaying },
        { "playing, 512 announced, blocks of 1000", 512, 1000, kVstTransportPlaying },
        { "playing, 1 announced, blocks of 37", 1, 37, kVstTransportPlaying },
        { "recording, 512 announced, blocks of 1024", 512, 1024, kVstTransportRecording },
        { "stopped, 512 announced, blocks of 1024", 512, 1024, 0 },
    };

    constexpr int total = 46 * 1024;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto whole = playWithTransport (c.announced, c.block, c.block, total, c.transportFlags, rawhost::tempoSyncedLfo);
        const auto pieces = playWithTransport (c.announced, c.block, c.announced, total, c.transportFlags, rawhost::tempoSyncedLfo);

        ASSERT_EQ (whole.size(), (size_t) (2 * total)) << "no plug-in, a parameter not found, or the time info written to";
        ASSERT_EQ (pieces.size(), whole.size());
        EXPECT_TRUE (std::all_of (whole.begin(), whole.end(), [] (float x) { return std::isfinite (x); }));
        EXPECT_TRUE (std::any_of (whole.begin(), whole.end(), [] (float x) { return std::abs (x) > 0.01f; }));

        int differing = 0, firstDiffering = -1;
        float largest = 0.0f;

        for (int i = 0; i < total; ++i)
        {
            const auto difference = std::max (std::abs (whole[(size_t) i] - pieces[(size_t) i]),
                                              std::abs (whole[(size_t) (total + i)] - pieces[(size_t) (total + i)]));

            if (whole[(size_t) i] != pieces[(size_t) i] || whole[(size_t) (total + i)] != pieces[(size_t) (total + i)])
                if (differing++ == 0)
                    firstDiffering = i;

            largest = std::max (largest, difference);
        }

        EXPECT_EQ (differing, 0) << "of " << total << " samples, the first at " << firstDiffering
                                 << "; the largest difference " << largest;
    }
}

// A count of zero or less is an empty block: nothing is read or written, and
// the next block plays as usual.
TEST (RawVst2Blocks, CountsOfZeroOrLessAreEmptyBlocks)
{
    constexpr int blockSize = 512;
    rawvst2::Instance plugin;
    ASSERT_TRUE (plugin.isOpen()) << plugin.error();
    plugin.start (48000.0f, blockSize);

    rawvst2::Channels in (plugin.numInputs(), blockSize);
    in.fill ([] (int ch, int i) { return rawvst2::testSignal (ch, i); });

    for (auto outputs : { Outputs::separate, Outputs::shared })
    {
        for (int frames : { 0, -1, -512, INT_MIN })
        {
            SCOPED_TRACE (frames);
            rawvst2::Channels out (plugin.numOutputs(), blockSize);
            out.fill ([] (int, int) { return rawvst2::Channels::guardValue; });
            auto outs = outputPointers (out, outputs);

            plugin.process (in.pointers(), outs.data(), frames);

            for (int ch = 0; ch < out.size(); ++ch)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_EQ (out[ch][i], rawvst2::Channels::guardValue) << "channel " << ch << ", sample " << i;
        }
    }

    rawvst2::Channels out (plugin.numOutputs(), blockSize);
    plugin.process (in.pointers(), out.pointers(), blockSize);
    EXPECT_TRUE (out.allFinite());
    EXPECT_TRUE (out.guardsIntact());
}

// A host that goes on processing after a suspend gets silence, not a write
// through the pointers the suspend freed; a resume plays again.
TEST (RawVst2Blocks, ProcessingWhileSuspendedIsSilentUntilResumed)
{
    constexpr int announced = 16, frames = 4096;
    rawvst2::Instance plugin;
    ASSERT_TRUE (plugin.isOpen()) << plugin.error();
    plugin.start (48000.0f, announced);

    rawvst2::Channels in (plugin.numInputs(), frames);
    in.fill ([] (int ch, int i) { return rawvst2::testSignal (ch, i); });

    {
        rawvst2::Channels out (plugin.numOutputs(), frames);
        plugin.process (in.pointers(), out.pointers(), announced);
    }

    plugin.suspend();

    for (auto [outputs, count] : { std::pair { Outputs::separate, announced }, std::pair { Outputs::shared, frames } })
    {
        rawvst2::Channels out (plugin.numOutputs(), frames);
        out.fill ([] (int ch, int i) { return rawvst2::testSignal (ch, i); });
        auto outs = outputPointers (out, outputs);

        plugin.process (in.pointers(), outs.data(), count);

        EXPECT_TRUE (out.guardsIntact());
        for (size_t ch = 0; ch < outs.size(); ++ch)
            for (int i = 0; i < count; ++i)
                ASSERT_EQ (outs[ch][i], 0.0f) << count << " frames, output " << ch << ", sample " << i;
    }

    plugin.resume();
    rawvst2::Channels out (plugin.numOutputs(), frames);
    plugin.process (in.pointers(), out.pointers(), frames);

    float peak = 0.0f;
    for (int i = 0; i < frames; ++i)
        peak = std::max (peak, std::abs (out[0][i]));

    EXPECT_TRUE (out.allFinite());
    EXPECT_GT (peak, 0.01f);
}
