#include <gtest/gtest.h>

#include "HostRender.h"

// FX types that arrive with a restored preset just before a render starts.
// A host that applies an effect to a selection makes a fresh instance, starts
// it, restores the preset and renders as fast as it can, answering that it
// plays in real time. The preset's FX types went in through the switch made
// for changes while audio runs: a fade-out, then silence until a worker had
// built the new node and a later block picked it up, so the render began with
// several blocks of exact zeros. A state restored while no block runs has its
// nodes in place for the next block, whatever the host says of its timing.
namespace
{
    using namespace rawhost;

    constexpr double rate = 44100.0;
    constexpr int frames = 8192;
    constexpr int blocksPlayed = 12;

    std::string listed (const std::vector<int>& blocks)
    {
        std::string text;

        for (auto b : blocks)
            text += " " + std::to_string (b);

        return text.empty() ? " none" : text;
    }
}

// Against a reference that had its node in place before the signal began:
// the same state, a few blocks offline (where a switch completes within its
// blocks), then off and on again at the same figures (a restart forgets all
// audio) before the signal. The instance under test restores the state right
// before its first block; both must sound the same, sample for sample.
TEST (RestoredFxTypes, AStateRestoredBeforeTheFirstBlockPlaysItsFxFromTheFirstSample)
{
    const struct { const char* name; const Setting& setting; } types[] = {
        { "overdrive", masterOverdrive },
        { "ping-pong delay", masterPingPong },
    };

    for (const auto format : { Format::vst2, Format::vst3 })
    {
        for (const auto& type : types)
        {
            const auto state = stateWith (format, type.setting);
            ASSERT_FALSE (state.empty()) << name (format) << ", " << type.name;

            for (const auto level : { Level::realtime, Level::offline })
            {
                SCOPED_TRACE (std::string (name (format)) + ", master unit on " + type.name + ", the host says it renders "
                              + (level == Level::offline ? "offline" : "in real time"));

                auto reference = openSession (format);
                ASSERT_TRUE (reference->isOpen());
                reference->setLevel (Level::offline);
                reference->start (rate, frames);
                reference->restore (state);
                reference->play (2, frames);
                reference->stop();
                reference->setLevel (level);
                reference->start (rate, frames);
                const auto expected = reference->play (blocksPlayed, frames);

                // The type is heard from the start in the reference, or the comparison shows nothing.
                auto plain = openSession (format);
                ASSERT_TRUE (plain->isOpen());
                plain->setLevel (level);
                plain->start (rate, frames);
                const auto withoutFx = plain->play (1, frames);
                ASSERT_EQ (expected.numBlocks(), blocksPlayed);
                ASSERT_FALSE (std::equal (withoutFx.block (0), withoutFx.block (0) + 256, expected.block (0)))
                    << "the reference's first 256 samples are those of the empty type";

                auto tested = openSession (format);
                ASSERT_TRUE (tested->isOpen());
                tested->setLevel (level);
                tested->start (rate, frames);
                tested->restore (state);
                const auto heard = tested->play (blocksPlayed, frames);

                EXPECT_EQ (firstDifference (expected, heard), "") << "all-zero blocks:" << listed (silentBlocks (heard));
            }
        }
    }
}
