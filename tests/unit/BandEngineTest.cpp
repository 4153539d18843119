/*
 * Unit tests for one band engine whose five units are usually switched off. This lets the band's
 * own stages be checked sample by sample: input and output gain, width, pan, bypass, mute and FX
 * order. Every test builds a fresh BandFixture, which writes the unit switches before prepare and
 * then sets controls by their short names. Most checks settle for 10 ms first, so every ramp has
 * reached its target, and then read one steady sample. The click tests instead compare a render
 * that switches partway through against unswitched renders of the same sine.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "engine/BandEngine.h"
#include "fx/ModSlotTable.h"
#include "common/AudioTestHelpers.h"
#include "common/ClickMeasure.h"
#include "common/DspTestHelpers.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
// A low band whose five units are switched off, so they pass the signal
// untouched and only the band's own stages act.
struct BandFixture
{
    // One table per unit. The band is built from pointers into this array, so the array is
    // declared before band and exists by the time band is constructed.
    std::array<ModSlotTable, QvKORVEL_BandEngine::numUnits> slotTables;
    // Band index 0 goes with the "low_" prefix that every parameter id here uses. The five table
    // addresses go to units 1 to 5 in order.
    QvKORVEL_BandEngine band { 0, { &slotTables[0], &slotTables[1], &slotTables[2], &slotTables[3], &slotTables[4] }, nullptr };
    double rate;

    // unitsOn and blockSize are changed only by the FX-order and NaN tests; the rest get
    // transparent units and 512-sample blocks.
    BandFixture (double sampleRate, int channels, bool unitsOn = false, int blockSize = 512)
        : rate (sampleRate)
    {
        // The switches are written before prepare, so the band starts with them rather than
        // ramping to them. The ids run low_unit1_onoff to low_unit5_onoff.
        for (int u = 1; u <= QvKORVEL_BandEngine::numUnits; ++u)
            band.setBandParameter ("low_unit" + juce::String (u) + "_onoff", unitsOn ? 1.0f : 0.0f);

        band.prepare ({ rate, (juce::uint32) blockSize, (juce::uint32) channels });
    }

    // Band controls are named low_bandctrl_ plus the short name: set ("wid", 0.9f) writes
    // low_bandctrl_wid.
    void set (const char* control, float value) { band.setBandParameter (juce::String ("low_bandctrl_") + control, value); }

    void process (juce::AudioBuffer<float>& buffer)
    {
        // The block wraps the whole buffer and the band processes it in place, so the buffer holds
        // the output afterwards.
        juce::dsp::AudioBlock<float> block (buffer);
        band.process (juce::dsp::ProcessContextReplacing<float> (block));
    }

    // Lets every ramp reach its target.
    void settle (int channels)
    {
        // 10 ms is 480 samples at 48 kHz, longer than both the 2 ms mute fade and the 5 ms bypass
        // crossfade measured below.
        juce::AudioBuffer<float> silence (channels, (int) (rate * 0.01));
        silence.clear();
        process (silence);
    }

    // One block of a constant left/right pair after settling.
    std::pair<float, float> steadyOutput (float left, float right, int channels = 2)
    {
        settle (channels);
        juce::AudioBuffer<float> buffer (channels, 64);
        for (int i = 0; i < 64; ++i)
        {
            buffer.setSample (0, i, left);
            if (channels > 1)
                buffer.setSample (1, i, right);
        }
        process (buffer);
        // Sample 63, the block's last, is read so that any ramp still moving would show. A mono
        // buffer reports 0 for the right channel.
        return { buffer.getSample (0, 63), channels > 1 ? buffer.getSample (1, 63) : 0.0f };
    }
};
}

TEST (BandEngine, InputAndOutputGainLaw)
{
    struct Case { float in, out, expectedGain; };
    // The expected gains fit 10^(dB/20) with dB = 32·(in − 0.5) + 32·(out − 0.5). For example, in
    // 0.75 with out 0.5 gives +8 dB (2.511886), and in 0 with out 1 cancels to unity.
    const Case cases[] { { 0.5f, 0.5f, 1.0f }, { 0.0f, 0.5f, 0.158489f }, { 1.0f, 0.5f, 6.309573f },
                         { 0.5f, 1.0f, 6.309573f }, { 0.0f, 1.0f, 1.0f }, { 0.75f, 0.5f, 2.511886f } };

    for (const auto& c : cases)
    {
        // A fresh band per case, so no ramp is left over from the previous case.
        BandFixture f (48000.0, 2);
        f.set ("in", c.in);
        f.set ("out", c.out);
        // Opposite signs on the two channels show that each channel gets the same gain and keeps
        // its polarity.
        const auto [l, r] = f.steadyOutput (0.1f, -0.1f);
        EXPECT_NEAR (l, 0.1f * c.expectedGain, 1.0e-5f) << "in " << c.in << ", out " << c.out;
        EXPECT_NEAR (r, -0.1f * c.expectedGain, 1.0e-5f) << "in " << c.in << ", out " << c.out;
    }
}

TEST (BandEngine, WidthCases)
{
    struct Case { float width, inL, inR, outL, outR; };
    // The control maps to w = 2·control. For w = 1.5, the row's mid 0.4 and side 0.6 give L = 0.4
    // + 0.6 = 1 and R = 0.4 − 0.6 = −0.2.
    const Case cases[] {
        { 0.5f,  1.0f, 0.25f, 1.0f, 0.25f },          // w = 1 (after a move): unchanged stereo
        { 1.0f,  1.0f, 0.0f,  1.0f, -1.0f / 3.0f },   // w = 2: left only gives R = -L/3
        { 0.0f,  1.0f, 0.5f,  0.75f, 0.75f },         // w = 0: mono
        { 0.75f, 1.0f, 0.0f,  1.0f, -0.2f },          // w = 1.5: mid 0.4, side 0.6
    };

    for (const auto& c : cases)
    {
        BandFixture f (44100.0, 2);
        f.set ("wid", 0.9f);       // move away first, so the width stage is running
        f.settle (2);
        f.set ("wid", c.width);
        const auto [l, r] = f.steadyOutput (c.inL, c.inR);
        EXPECT_NEAR (l, c.outL, 1.0e-6f) << "width " << c.width;
        EXPECT_NEAR (r, c.outR, 1.0e-6f) << "width " << c.width;
    }
}

TEST (BandEngine, PanCases)
{
    struct Case { float pan, left, right; };
    // Pan 0.5 gives unity on both sides. Away from centre only the far side drops, linearly: 0.25
    // halves the right channel and 0 silences it.
    const Case cases[] { { 0.5f, 1.0f, 1.0f }, { 0.25f, 1.0f, 0.5f }, { 0.0f, 1.0f, 0.0f },
                         { 0.75f, 0.5f, 1.0f }, { 1.0f, 0.0f, 1.0f } };

    for (const auto& c : cases)
    {
        BandFixture f (48000.0, 2);
        f.set ("pan", c.pan);
        // Equal inputs on both channels mean any imbalance can come only from the pan gains.
        const auto [l, r] = f.steadyOutput (0.5f, 0.5f);
        EXPECT_NEAR (l, 0.5f * c.left, 1.0e-6f) << "pan " << c.pan;
        EXPECT_NEAR (r, 0.5f * c.right, 1.0e-6f) << "pan " << c.pan;
    }

    // A mono band gets only the left pan gain and no width stage.
    BandFixture mono (48000.0, 1);
    mono.set ("wid", 1.0f);
    mono.set ("pan", 0.75f);
    // Pan 0.75's left gain of 0.5 halves the 0.5 input, and width 1.0 has no effect on the single
    // channel.
    EXPECT_NEAR (mono.steadyOutput (0.5f, 0.0f, 1).first, 0.25f, 1.0e-6f);
}

TEST (BandEngine, FirstBlockAfterPrepareStartsAtTheControlValues)
{
    // Set before prepare, as a loaded session does: nothing glides in from the
    // construction values, a muted band makes no sound at all.
    struct Case { const char* control; float value; float left, right; };
    // Each row is the steady value its control gives elsewhere, read at sample 0 of the first
    // block with input L = 1, R = 0. For example, in 0 gives 0.158489 and wid 1 gives 1 and −1/3.
    // A mute set before prepare gives 0, not the 1 − 1/96 a fading mute would start at.
    const Case cases[] { { "in", 0.0f, 0.158489f, 0.0f }, { "out", 1.0f, 6.309573f, 0.0f },
                         { "pan", 0.75f, 0.5f, 0.0f }, { "wid", 1.0f, 1.0f, -1.0f / 3.0f }, { "mute", 1.0f, 0.0f, 0.0f } };

    for (const auto& c : cases)
    {
        BandFixture f (48000.0, 2);
        // Mute is not taken from a band parameter (see the next test), so it goes through setMute.
        if (juce::String (c.control) == "mute")
            f.band.setMute (true);
        else
            f.set (c.control, c.value);

        // A second prepare after the fixture's own: the values set since then must become the
        // starting points, not targets to ramp towards.
        f.band.prepare ({ 48000.0, 512, 2 });
        juce::AudioBuffer<float> buffer (2, 64);
        for (int i = 0; i < 64; ++i)
        {
            buffer.setSample (0, i, 1.0f);
            buffer.setSample (1, i, 0.0f);
        }
        f.process (buffer);

        EXPECT_NEAR (buffer.getSample (0, 0), c.left, 1.0e-5f) << c.control;
        EXPECT_NEAR (buffer.getSample (1, 0), c.right, 1.0e-5f) << c.control;
    }
}

TEST (BandEngine, DefaultBandAndIgnoredControlsAreTransparent)
{
    BandFixture f (48000.0, 2);
    f.set ("lim", 1.0f);
    f.set ("mute", 1.0f);                              // only the mute/solo logic mutes
    f.band.setBandParameter ("mid_bandctrl_in", 1.0f); // another band's control
    f.settle (2);                                      // units switched off at prepare fade out first

    juce::AudioBuffer<float> buffer (2, 512);
    testhelpers::fillNoise (buffer, 0.8f);
    // The copy of the noise is the bit-exact reference; fillNoise's 0.8 amplitude exercises most
    // of the sample range.
    const auto input = buffer;
    f.process (buffer);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i)) << ch << " " << i;
}

TEST (BandEngine, BypassPassesTheInputAndStillFadesOnMute)
{
    struct Case { double rate; int fadeSamples; };

    // Fade lengths are 2 ms truncated to whole samples: 22050 · 0.002 = 44.1 gives 44, and 44100 ·
    // 0.002 = 88.2 gives 88.
    for (auto c : { Case { 22050.0, 44 }, Case { 44100.0, 88 }, Case { 48000.0, 96 }, Case { 192000.0, 384 } })
    {
        BandFixture f (c.rate, 2);
        // Every control is moved far from neutral, so the output would differ from the input if
        // bypass were not honoured.
        f.set ("in", 1.0f);
        f.set ("wid", 0.0f);
        f.set ("pan", 0.0f);
        f.set ("out", 0.2f);
        f.set ("byp", 1.0f);
        f.settle (2); // past the bypass crossfade

        juce::AudioBuffer<float> buffer (2, 1024);
        testhelpers::fillNoise (buffer, 0.5f, 3);
        const auto input = buffer;
        f.process (buffer);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 1024; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i)) << c.rate;

        // Mute: a linear 2 ms fade to silence, then silence; unmute fades back.
        f.band.setMute (true);
        juce::AudioBuffer<float> ones (2, 1024);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (ones.getWritePointer (ch), 1.0f, 1024);

        f.process (ones);
        // The gain drops by 1/fadeSamples per sample, starting with the first. Sample 0 is
        // therefore 1 − 1/96 at 48 kHz, and sample fadeSamples − 1 reaches 0 exactly.
        EXPECT_NEAR (ones.getSample (0, 0), 1.0f - 1.0f / (float) c.fadeSamples, 1.0e-5f) << c.rate;
        EXPECT_GT (ones.getSample (1, c.fadeSamples - 2), 0.0f) << c.rate;
        EXPECT_EQ (ones.getSample (1, c.fadeSamples - 1), 0.0f) << c.rate;
        // The largest value from the fade's last sample to the end of the block must be 0: after
        // the fade, mute holds silence.
        EXPECT_EQ (ones.findMinMax (0, c.fadeSamples - 1, 1024 - c.fadeSamples + 1).getEnd(), 0.0f) << c.rate;

        f.band.setMute (false);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (ones.getWritePointer (ch), 1.0f, 1024);

        f.process (ones);
        // Unmute rises on the same slope, gain (i + 1)/fadeSamples at sample i. At 48 kHz, sample
        // 47 is 48/96 = 0.5, and from sample fadeSamples on the gain is exactly 1.
        EXPECT_NEAR (ones.getSample (0, c.fadeSamples / 2 - 1), 0.5f, 1.0e-5f) << c.rate;
        EXPECT_EQ (ones.getSample (0, c.fadeSamples), 1.0f) << c.rate;
    }
}

// A band at +8 dB against its bypassed input, under a full-scale 100 Hz sine.
// Figures at 48 kHz: a one-sample switch steps by 1.29 (on) and 0.63 (off);
// the crossfade keeps every step within 0.023 and 0.033, against the
// processed sine's own 0.037. The input is bit-exact from the fade's last sample.
TEST (BandEngine, BypassCrossfadesWithoutAClickAndEndsBitExact)
{
    // Both switch points are multiples of 512 (10 and 31 blocks), so the per-block callback sees a
    // start equal to them.
    constexpr int length = 24000, blockSize = 512, bypassOn = 5120, bypassOff = 15872;
    constexpr int fade = 240; // floor (48000 * 0.005)
    juce::AudioBuffer<float> input (2, length);
    clicktest::fillSine (input);

    // Renders the sine through a fresh band at +8 dB (in 0.75) and toggles bypass at the given
    // block starts. Since −1 never equals a start, render (-1, -1) is the unswitched processed
    // signal.
    auto render = [&] (int onAt, int offAt)
    {
        BandFixture f (clicktest::rate, 2);
        f.set ("in", 0.75f);
        auto output = input;
        clicktest::runInBlocks (output, blockSize,
                                [&] (juce::dsp::AudioBlock<float>& block) { f.band.process (juce::dsp::ProcessContextReplacing<float> (block)); },
                                [&] (int start)
                                {
                                    if (start == onAt) f.set ("byp", 1.0f);
                                    if (start == offAt) f.set ("byp", 0.0f);
                                });
        return output;
    };

    const auto processed = render (-1, -1);
    const auto toggled = render (bypassOn, bypassOff);

    // The fade's second-to-last sample still carries processed signal, so the bit-exact run below
    // begins exactly at bypassOn + fade − 1.
    EXPECT_NE (toggled.getSample (0, bypassOn + fade - 2), input.getSample (0, bypassOn + fade - 2));
    for (int ch = 0; ch < 2; ++ch)
        for (int i = bypassOn + fade - 1; i < bypassOff; ++i)
            ASSERT_EQ (toggled.getSample (ch, i), input.getSample (ch, i)) << i;

    // The bar a fade must stay under is the larger sample-to-sample change that either signal
    // shows on its own.
    const float steady = juce::jmax (clicktest::largestStep (processed, 1, length), clicktest::largestStep (input, 1, length));

    for (int at : { bypassOn, bypassOff })
    {
        // The render being left goes first and the one switched to goes second, so the argument
        // order flips between the on and off switches.
        const float hard = at == bypassOn ? clicktest::hardSwitchStep (processed, input, at)
                                          : clicktest::hardSwitchStep (input, processed, at);
        // The window runs from one sample before the switch to two fade lengths after it, covering
        // the whole crossfade.
        const float faded = clicktest::largestStep (toggled, at - 1, at + 2 * fade);
        const std::string name = at == bypassOn ? "bypassOn" : "bypassOff";
        // RecordProperty puts the three figures into the test report so they can be inspected.
        RecordProperty (name + "Step", juce::String (faded, 4).toStdString());
        RecordProperty (name + "OneSampleStep", juce::String (hard, 4).toStdString());
        RecordProperty (name + "SteadyStep", juce::String (steady, 4).toStdString());
        EXPECT_GT (hard, steady + clicktest::clickMargin) << at; // would click without the fade
        EXPECT_LT (faded, steady + clicktest::clickMargin) << at << ": one-sample step " << hard;
    }
}

// A +6 dB gain into a drive against the drive into the gain, under a
// full-scale 100 Hz sine: the new order comes in through a 3 ms dip.
// Figures at 48 kHz: a one-sample switch steps by 0.133; the dip keeps every
// step within 0.026, against the signals' own 0.030.
TEST (BandEngine, NewFxOrderDipsInsteadOfClicking)
{
    // warmUp is 24 blocks and keeps the units' start-up out of every comparison. The change falls
    // 10 blocks later, at sample 17408, which is a block start.
    constexpr int warmUp = 12288, length = warmUp + 12288, blockSize = 512, change = warmUp + 5120;
    constexpr int dip = 144; // floor (48000 * 0.003)
    juce::AudioBuffer<float> input (2, length);
    clicktest::fillSine (input);
    using Order = QvKORVEL_BandEngine::UnitOrder;

    auto render = [&] (const Order& startOrder, int changeAt)
    {
        // Units are switched on this time, since only units are reordered.
        BandFixture f (clicktest::rate, 2, true);
        f.band.setNonRealtime (true); // the type switches land at the same samples in every render
        // Units 1 and 2 get types 7 and 17 with their knob settings; the other three units keep
        // their defaults.
        for (auto [id, value] : { std::pair { "low_unit1_fxtype", 7.0f }, { "low_unit1_knob1", 0.0f }, { "low_unit1_knob2", 1.0f },
                                  { "low_unit1_knob3", 0.5f }, { "low_unit1_slider", 1.0f },
                                  { "low_unit2_fxtype", 17.0f }, { "low_unit2_knob1", 0.3f }, { "low_unit2_knob3", 1.0f },
                                  { "low_unit2_knob4", 1.0f }, { "low_unit2_slider", 1.0f } })
            f.band.setBandParameter (id, value);

        // The first block takes the starting order, and the warm-up keeps that start out of every
        // comparison.
        f.band.setPendingOrder (startOrder);
        auto output = input;
        clicktest::runInBlocks (output, blockSize,
                                [&] (juce::dsp::AudioBlock<float>& block) { f.band.process (juce::dsp::ProcessContextReplacing<float> (block)); },
                                [&] (int start) { if (start == changeAt) f.band.setPendingOrder ({ 1, 0, 2, 3, 4 }); });
        // Checked after the whole render: either the change was taken or the starting order
        // stayed.
        EXPECT_EQ (f.band.getUnitOrder(), (changeAt >= 0 ? Order { 1, 0, 2, 3, 4 } : startOrder));
        return output;
    };

    const auto before = render ({ 0, 1, 2, 3, 4 }, -1);
    const auto after = render ({ 1, 0, 2, 3, 4 }, -1);
    // before and after are the two fixed orders, and changed moves from before's order to after's
    // at sample change.
    const auto changed = render ({ 0, 1, 2, 3, 4 }, change);

    // Old order up to the change, silence at the dip's bottom, new order after it.
    for (int i = warmUp; i < change; ++i)
        ASSERT_EQ (changed.getSample (0, i), before.getSample (0, i)) << i;
    // The dip reaches exactly 0 at its last sample, change + 143, and the new order is audible
    // from the next sample.
    EXPECT_EQ (changed.getSample (0, change + dip - 1), 0.0f);
    EXPECT_NE (changed.getSample (0, change + dip), 0.0f);

    const float steady = juce::jmax (clicktest::largestStep (before, warmUp, length), clicktest::largestStep (after, warmUp, length));
    const float hard = clicktest::hardSwitchStep (before, after, change);
    // The window runs from just before the change to past the dip's 144-sample fall and its rise.
    const float faded = clicktest::largestStep (changed, change - 1, change + 2 * dip + 1);
    RecordProperty ("fxOrderStep", juce::String (faded, 4).toStdString());
    RecordProperty ("fxOrderOneSampleStep", juce::String (hard, 4).toStdString());
    RecordProperty ("fxOrderSteadyStep", juce::String (steady, 4).toStdString());
    EXPECT_GT (hard, steady + clicktest::clickMargin); // the orders differ enough to click
    EXPECT_LT (faded, steady + clicktest::clickMargin) << "one-sample step " << hard << ", steady " << steady;
}

// No audio to hide it in: an FX order asked for before a prepare, or one
// whose dip is under way, plays from the first sample after it at full level.
// (A prepare in the dip's fade-out once left the band's units silent until
// the next order change.)
TEST (BandEngine, APrepareLandsAnFxOrderWithoutItsDip)
{
    using Order = QvKORVEL_BandEngine::UnitOrder;

    // With −1 the order is asked for and no audio runs before prepare. With 64, 64 samples are
    // processed first, part of the way into the 144-sample dip.
    for (const int samplesIntoTheDip : { -1, 64 })
    {
        BandFixture f (48000.0, 2);
        f.settle (2);
        f.band.setPendingOrder ({ 1, 0, 2, 3, 4 });

        if (samplesIntoTheDip > 0)
        {
            juce::AudioBuffer<float> part (2, samplesIntoTheDip);
            part.clear();
            f.process (part);
        }

        // The prepare itself lands the pending order, before any block is processed.
        f.band.prepare ({ 48000.0, 512, 2 });
        EXPECT_EQ (f.band.getUnitOrder(), (Order { 1, 0, 2, 3, 4 })) << samplesIntoTheDip;

        juce::AudioBuffer<float> buffer (2, 512);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, 512);
        f.process (buffer);

        // With units off the band is transparent. Exact 0.5 at the first sample, at 143 where a
        // dip would bottom out, and at the block's end shows that no dip ran.
        for (int i : { 0, 143, 511 })
            EXPECT_EQ (buffer.getSample (0, i), 0.5f) << samplesIntoTheDip << ", sample " << i;
    }
}

TEST (BandEngine, RateChangeKeepsTheWidth)
{
    BandFixture f (44100.0, 2);
    // wid 0.75 means w = 1.5. After the re-prepare at 96 kHz, the first sample with L = 1, R = 0
    // must already give R = −0.2, so the width is neither reset nor ramped again.
    f.set ("wid", 0.75f);
    f.settle (2);
    f.band.prepare ({ 96000.0, 512, 2 });

    juce::AudioBuffer<float> buffer (2, 1);
    buffer.setSample (0, 0, 1.0f);
    buffer.setSample (1, 0, 0.0f);
    f.process (buffer);
    EXPECT_NEAR (buffer.getSample (1, 0), -0.2f, 1.0e-6f);
}

TEST (BandEngine, FxOrderIsTakenAtTheNextBlockOnlyWhenItIsAPermutation)
{
    using Order = QvKORVEL_BandEngine::UnitOrder;
    struct Case { Order pending; bool taken; };
    // Accepted orders contain each of 0 to 4 exactly once. A repeated 0, an index of 5 or a
    // negative index is rejected and leaves the identity order.
    const Case cases[] { { { 4, 3, 2, 1, 0 }, true }, { { 2, 0, 4, 1, 3 }, true }, { { 0, 0, 1, 2, 3 }, false },
                         { { 0, 1, 2, 3, 5 }, false }, { { -1, 1, 2, 3, 4 }, false } };

    for (const auto& c : cases)
    {
        BandFixture f (48000.0, 2);
        juce::AudioBuffer<float> buffer (2, 32);
        buffer.clear();

        f.band.setPendingOrder (c.pending);
        EXPECT_EQ (f.band.getUnitOrder(), (Order { 0, 1, 2, 3, 4 }));   // never before the block

        f.process (buffer);
        const Order expected = c.taken ? c.pending : Order { 0, 1, 2, 3, 4 };
        EXPECT_EQ (f.band.getUnitOrder(), expected);
    }
}

TEST (BandEngine, FxOrderWaitsWhileTheWriterHoldsTheLock)
{
    using Order = QvKORVEL_BandEngine::UnitOrder;
    BandFixture f (48000.0, 2);
    juce::AudioBuffer<float> buffer (2, 32);
    buffer.clear();
    // The order is pending before the writer thread takes the lock.
    f.band.setPendingOrder ({ 4, 3, 2, 1, 0 });

    std::mutex m;
    std::condition_variable cv;
    bool locked = false, release = false;

    // Holds the band's order lock until release is set, and signals once it has the lock.
    std::thread writer ([&]
    {
        const juce::ScopedLock lock (f.band.getOrderLock());
        std::unique_lock<std::mutex> l (m);
        locked = true;
        cv.notify_all();
        cv.wait (l, [&] { return release; });
    });

    {
        std::unique_lock<std::mutex> l (m);
        // Waits until the writer holds the lock, so the block below runs while the lock is held.
        cv.wait (l, [&] { return locked; });
    }

    f.process (buffer);   // must not block
    // With the lock busy, the block leaves the order as it was. Had the block waited for the lock
    // instead, the test would hang, because release is set only after this block returns.
    EXPECT_EQ (f.band.getUnitOrder(), (Order { 0, 1, 2, 3, 4 }));

    {
        std::lock_guard<std::mutex> l (m);
        release = true;
    }
    cv.notify_all();
    writer.join();

    // The lock is free again, so this block takes the pending order.
    f.process (buffer);
    EXPECT_EQ (f.band.getUnitOrder(), (Order { 4, 3, 2, 1, 0 }));
}

TEST (BandEngine, NoNaNInfOrDenormalAtAnyRateOrBlockSize)
{
    for (double rate : dsptest::allSampleRates())
    {
        for (int blockSize : dsptest::allBlockSizes())
        {
            BandFixture f (rate, 2, true, blockSize);
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::Random random (5);
            bool clean = true;
            int block = 0;

            // A quarter second per run, stopping at the first unclean block. Noise plays for the
            // first 50 ms and silence after it, so the decaying tails, where denormals could
            // arise, are run as well.
            for (int start = 0; start < (int) (rate * 0.25) && clean; start += blockSize, ++block)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i, start + i < (int) (rate * 0.05) ? 2.0f * random.nextFloat() - 1.0f : 0.0f);

                // Controls move every few blocks while the signal runs and decays.
                const float v = (float) ((block / 3) % 5) / 4.0f;
                for (auto* control : { "in", "wid", "pan", "out" })
                    f.set (control, v);
                // Bypass flips every 7 blocks and mute is on for 5 of every 15 blocks. The
                // crossfades and fades therefore overlap each other and the control ramps.
                f.set ("byp", (block / 7) % 2 == 0 ? 0.0f : 1.0f);
                f.band.setMute ((block / 5) % 3 == 0);

                f.process (buffer);
                clean = dsptest::allClean (juce::dsp::AudioBlock<float> (buffer));
            }

            EXPECT_TRUE (clean) << "rate " << rate << ", block size " << blockSize;
        }
    }
}
