#include <gtest/gtest.h>

#include "RawVst2Host.h"

#include <climits>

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
        // The block size that counts is the one at resume: the temporary channels
        // already exist when a larger one is announced.
        { "16 at resume, 4096 announced while running", 16, 4096, 4096, Outputs::shared },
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
