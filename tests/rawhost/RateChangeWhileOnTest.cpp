#include <gtest/gtest.h>

#include "HostRender.h"

// A rate or block size sent while the plug-in is on. A host that applies an
// effect may resume at one rate, restore the preset, and only then send the
// project's rate without suspending; the plug-in then played the whole render
// with the first preparation (the crossover's corners and the limiter's
// look-ahead of 44.1 kHz at 96 kHz). New figures prepare again before the next
// block, as a suspend and resume around them would; the figures it already
// has change nothing.
namespace
{
    using namespace rawhost;

    struct Figures
    {
        double rate;
        int block;
    };

    constexpr Format formats[] = { Format::vst2, Format::vst3 };
    constexpr int samplesPlayed = 6 * 8192;

    // Restores `state` as a host restores a preset: the chunk or state, then
    // (VST2, as hosts that also keep the values do) the setting once more by name.
    void restorePreset (Session& session, const std::vector<char>& state, const Setting& setting)
    {
        session.restore (state);

        if (auto* vst2 = dynamic_cast<Vst2Session*> (&session))
            apply (vst2->plugin, setting);
    }

    std::string figuresText (Figures f)
    {
        return std::to_string ((int) f.rate) + " Hz, blocks of " + std::to_string (f.block);
    }
}

// A host's apply: on at the first figures, preset restored, the figures sent
// last while still on, then the render. It sounds, sample for sample, as a
// fresh instance that was started at the figures sent last and given the same
// preset.
TEST (RateChangeWhileOn, AnApplySoundsAsAFreshInstanceStartedAtTheFiguresSentLast)
{
    struct Case
    {
        Figures started, sentWhileOn;
    };

    const Case cases[] = {
        { { 44100.0, 8192 }, { 48000.0, 8192 } },
        { { 44100.0, 8192 }, { 96000.0, 8192 } },
        { { 44100.0, 512 }, { 44100.0, 8192 } },
        { { 44100.0, 8192 }, { 44100.0, 512 } },
        { { 44100.0, 8192 }, { 44100.0, 8192 } },
    };

    for (const auto format : formats)
    {
        const auto state = stateWith (format, crossoverCorners);
        ASSERT_FALSE (state.empty()) << name (format);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (name (format)) + ": started at " + figuresText (c.started)
                          + ", sent " + figuresText (c.sentWhileOn) + " while on");
            const auto frames = c.sentWhileOn.block;
            const auto blocks = samplesPlayed / frames;

            auto tested = openSession (format);
            ASSERT_TRUE (tested->isOpen());
            tested->start (c.started.rate, c.started.block);
            restorePreset (*tested, state, crossoverCorners);
            tested->sendFigures (c.sentWhileOn.rate, c.sentWhileOn.block);
            const auto heard = tested->play (blocks, frames);

            auto fresh = openSession (format);
            ASSERT_TRUE (fresh->isOpen());
            fresh->start (c.sentWhileOn.rate, c.sentWhileOn.block);
            restorePreset (*fresh, state, crossoverCorners);
            const auto expected = fresh->play (blocks, frames);

            ASSERT_EQ (expected.numBlocks(), blocks);
            EXPECT_EQ (firstDifference (expected, heard), "");
        }
    }
}

// Between blocks: new figures act as a suspend and resume around them (a
// restart forgets the audio before it), the current figures as nothing at all.
TEST (RateChangeWhileOn, FiguresSentBetweenBlocksRestartOnlyWhenTheyAreNew)
{
    struct Case
    {
        Figures started, sentWhileOn;
        bool restarts;
    };

    const Case cases[] = {
        { { 44100.0, 8192 }, { 96000.0, 8192 }, true },
        { { 44100.0, 512 }, { 44100.0, 8192 }, true },
        { { 44100.0, 8192 }, { 44100.0, 8192 }, false },
        { { 48000.0, 512 }, { 48000.0, 512 }, false },
    };

    for (const auto format : formats)
    {
        const auto state = stateWith (format, rateDependentSound);
        ASSERT_FALSE (state.empty()) << name (format);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (name (format)) + ": started at " + figuresText (c.started)
                          + ", sent " + figuresText (c.sentWhileOn) + " after two blocks");
            const auto frames = c.sentWhileOn.block;
            const auto blocks = samplesPlayed / frames;

            auto tested = openSession (format);
            auto reference = openSession (format);
            ASSERT_TRUE (tested->isOpen() && reference->isOpen());

            for (auto* session : { tested.get(), reference.get() })
            {
                session->start (c.started.rate, c.started.block);
                restorePreset (*session, state, rateDependentSound);
                session->play (2, c.started.block);
            }

            tested->sendFigures (c.sentWhileOn.rate, c.sentWhileOn.block);

            if (c.restarts)
                reference->restart (c.sentWhileOn.rate, c.sentWhileOn.block);

            const auto heard = tested->play (blocks, frames);
            const auto expected = reference->play (blocks, frames);

            ASSERT_EQ (expected.numBlocks(), blocks);
            EXPECT_EQ (firstDifference (expected, heard), "");
        }
    }
}
