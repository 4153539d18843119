#include <gtest/gtest.h>

#include "HostRender.h"

#include <algorithm>
#include <cmath>

// Values a host sets after the prepare and before the first block. An audio
// editor that applies an effect starts the plug-in, hands it the preset's
// chunk, sends every parameter again and renders blocks of 8192 as fast as it
// can; a VST3 host may set the state right after activating. No block has
// played, so nothing can click: the first block plays every control where it
// stands, as an instance that had the same values before its prepare does.
// Mutes and the limiter once faded in over milliseconds, a mix over 80 ms and
// the equaliser, stepping once a block, over three seconds.
namespace
{
    using namespace rawhost;

    constexpr double rate = 44100.0;
    constexpr int frames = 8192;
    constexpr int blocksPlayed = 24;
    constexpr float tolerance = 1.0e-6f;

    struct Preset
    {
        const char* name;
        Setting setting;
        bool setsFxType = false;   // set one by one, a type switches as it does while playing
    };

    // A solo comes with the other bands' mutes, as the editor and a host's
    // session hold it.
    const Preset presets[] = {
        { "low and high band muted", { { "LowBand Mute", 1.0 }, { "HighBand Mute", 1.0 } } },
        { "the limiter on", limiterOn },
        { "master overdrive at mix 1", { { "Master FX FxType", 17.0 / 22.0 }, { "Master FX Slider", 1.0 }, { "Master FX Knob1", 0.8 } }, true },
        { "an EQ boost", { { "EQ On/Off", 1.0 }, { "EQ Low Gain", 0.9 } } },
        { "high band soloed with its width, pan and out, and an EQ cut",
          { { "LowBand Mute", 1.0 }, { "MidBand Mute", 1.0 }, { "HighBand Solo", 1.0 }, { "HighBand Width", 0.9 },
            { "HighBand Pan", 0.2 }, { "HighBand Out", 0.7 }, { "EQ On/Off", 1.0 }, { "EQ High Gain", 0.2 } } },
        { "mid band bypassed, widths, pans and outs, EQ and master out",
          { { "MidBand Bypass", 1.0 }, { "LowBand Width", 0.9 }, { "LowBand Pan", 0.2 }, { "HighBand Out", 0.7 },
            { "EQ On/Off", 1.0 }, { "EQ Mid Gain", 0.2 }, { "EQ High Freq", 0.3 }, { "Master Pan", 0.7 }, { "Master Out", 0.6 } } },
    };

    // The overdrive with other knobs: the node that plays when the next preset comes.
    const Setting otherOverdrive { { "Master FX FxType", 17.0 / 22.0 }, { "Master FX Knob1", 0.1 }, { "Master FX Slider", 0.3 } };

    // The same values before the first prepare.
    Render settledReference (Format format, const std::vector<char>& state)
    {
        auto reference = openSession (format);
        reference->restore (state);
        reference->start (rate, frames);
        return reference->play (blocksPlayed, frames);
    }

    // What the audio editor sends after the chunk: every parameter again,
    // at the value it reads back.
    void resendEveryParameter (Session& session)
    {
        if (auto* vst2 = dynamic_cast<Vst2Session*> (&session))
            for (int index = 0; index < vst2->plugin.numParameters(); ++index)
                vst2->plugin.setParameter (index, vst2->plugin.getParameter (index));
    }

    enum class Order { state, oneByOne };

    // The instance under test, started (or, over another preset, restarted)
    // and given the preset in `order` before its first block.
    Render playInOrder (Format format, Order order, bool overAnotherPreset, const Preset& preset, const std::vector<char>& state)
    {
        auto session = openSession (format);

        if (overAnotherPreset)
        {
            session->restore (stateWith (format, otherOverdrive));
            session->start (rate, frames);
            session->play (2, frames);
            session->stop();
        }

        session->start (rate, frames);

        if (order == Order::oneByOne)
        {
            if (! session->setParameters (preset.setting))
                return {};
        }
        else
        {
            session->restore (state);
            resendEveryParameter (*session);
        }

        return session->play (blocksPlayed, frames);
    }
}

TEST (SetBeforeTheFirstBlock, PlaysFromTheFirstSampleAsIfSetBeforeThePrepare)
{
    for (const auto format : { Format::vst2, Format::vst3 })
    {
        for (const auto& preset : presets)
        {
            const auto state = stateWith (format, preset.setting);
            ASSERT_FALSE (state.empty()) << name (format) << ", " << preset.name;
            const auto expected = settledReference (format, state);
            ASSERT_EQ (expected.numBlocks(), blocksPlayed) << name (format) << ", " << preset.name;

            // An FX type set one by one switches as it does while playing: one
            // by one, the preset's knobs go to the node already in place.
            const struct { Order order; bool overAnotherPreset; const char* what; } orders[] = {
                { Order::state, false, "state after the start" },
                { Order::state, true, "state after a restart of an instance that played another preset" },
                { Order::oneByOne, preset.setsFxType, preset.setsFxType ? "values one by one after a restart over the same FX type"
                                                                        : "values one by one after the start" },
            };

            for (const auto& o : orders)
            {
                SCOPED_TRACE (std::string (name (format)) + ", " + preset.name + ", " + o.what);
                EXPECT_EQ (firstDifference (expected, playInOrder (format, o.order, o.overAnotherPreset, preset, state), tolerance), "");
            }
        }
    }
}

// Once a block has played, a state glides in as a change during playback
// does: the bands it mutes fade out over 2 ms, then sound as muted.
TEST (SetBeforeTheFirstBlock, AStateAfterABlockHasPlayedStillGlides)
{
    const auto& muted = presets[0];
    ASSERT_EQ (std::string (muted.name), "low and high band muted");
    const int fadeSamples = (int) std::floor (rate * 0.002);

    for (const auto format : { Format::vst2, Format::vst3 })
    {
        SCOPED_TRACE (name (format));
        const auto state = stateWith (format, muted.setting);

        // Each plays the same block twice: muted from the start, never
        // muted, and muted by a state that comes between the two.
        auto mutedFromTheStart = openSession (format);
        mutedFromTheStart->restore (state);
        mutedFromTheStart->start (rate, frames);
        mutedFromTheStart->play (1, frames);
        const auto after = mutedFromTheStart->play (1, frames);

        auto neverMuted = openSession (format);
        neverMuted->start (rate, frames);
        neverMuted->play (1, frames);
        const auto before = neverMuted->play (1, frames);

        auto session = openSession (format);
        session->start (rate, frames);
        session->play (1, frames);
        session->restore (state);
        const auto heard = session->play (1, frames);
        ASSERT_EQ (heard.numBlocks(), 1);
        ASSERT_EQ (after.numBlocks(), 1);
        ASSERT_EQ (before.numBlocks(), 1);

        for (int ch = 0; ch < heard.channels; ++ch)
        {
            const auto* glide = heard.block (0) + ch * frames;
            const auto* unmuted = before.block (0) + ch * frames;
            const auto* settled = after.block (0) + ch * frames;

            // The first samples still carry the muted bands, nearly at full level.
            for (int i = 0; i < 8; ++i)
                EXPECT_LT (std::abs (glide[i] - unmuted[i]), 0.1f * std::abs (glide[i] - settled[i]))
                    << "channel " << ch << ", sample " << i;

            for (int i = fadeSamples; i < frames; ++i)
                ASSERT_NEAR (glide[i], settled[i], tolerance) << "channel " << ch << ", sample " << i;
        }
    }
}
