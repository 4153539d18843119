/*
 * Tests the mute and solo logic of three bands through a test double of the parameter store. Every
 * change the logic asks for is recorded as the host would see it and fed straight back into the
 * logic, as the store's listener does. Each case plays its setup gestures unrecorded, then one
 * recorded gesture. It then compares the knock-on changes, in order, and each band's final muted
 * and soloed flags. A random run of 500 gestures checks that at most one band is soloed at any
 * time.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/BandMuteSolo.h"

#include <vector>

namespace
{
    // Acts as the parameter store: records what the host is told and feeds each
    // change back into the logic, as the store's listener does.
    struct StoreDouble : BandMuteSolo::ParameterSetter
    {
        BandMuteSolo logic;
        std::vector<std::pair<int, float>> hostSees;
        // Only the gesture under test is recorded, not the setup gestures before it.
        bool recording = false;

        void setMuteSoloParameter (int position, float plainValue) override
        {
            if (recording)
                hostSees.emplace_back (position, plainValue);

            // Any plain value above 0 counts as on. The logic's reaction can call back into this
            // method before it returns, so nested changes appear in hostSees in call order.
            logic.handle (position, plainValue > 0.0f, *this);   // the re-entrant listener call
        }

        // A user gesture goes to the logic directly, so it never appears in hostSees; only the
        // changes it causes do.
        void user (int position, bool on) { logic.handle (position, on, *this); }
    };

    // Mute and solo positions interleave per band: band b's mute is 2b and its solo is 2b + 1.
    enum Pos { lowMute = 0, lowSolo = 1, midMute = 2, midSolo = 3, highMute = 4, highSolo = 5 };

    struct Case
    {
        const char* name;
        std::vector<std::pair<int, bool>> before;
        std::pair<int, bool> action;
        std::vector<std::pair<int, float>> knockOn;   // in the order the host sees them
        std::array<bool, 3> mutedAfter;
        std::array<bool, 3> soloedAfter;
    };
}

TEST (BandMuteSolo, KnockOnChangesAndResultingStateAsTheHostSeesThem)
{
    // Entry order is part of each check. In "solo mid while low soloed", low's solo is cleared
    // first, then mid is unmuted, then low and high are muted.
    const Case cases[] = {
        { "solo low", {}, { lowSolo, true },
          { { midMute, 1.0f }, { highMute, 1.0f } }, { false, true, true }, { true, false, false } },
        { "solo mid while low soloed", { { lowSolo, true } }, { midSolo, true },
          { { lowSolo, 0.0f }, { midMute, 0.0f }, { lowMute, 1.0f }, { highMute, 1.0f } },
          { true, false, true }, { false, true, false } },
        { "unsolo mid afterwards", { { lowSolo, true }, { midSolo, true } }, { midSolo, false },
          { { lowMute, 0.0f }, { highMute, 0.0f } }, { false, false, false }, { false, false, false } },
        { "mute a soloed band", { { lowSolo, true } }, { lowMute, true },
          { { lowSolo, 0.0f } }, { true, true, true }, { false, false, false } },
        { "unmute a band muted by another's solo", { { lowSolo, true } }, { highMute, false },
          {}, { false, true, false }, { true, false, false } },
        { "unsolo unmutes bands muted by hand", { { highMute, true }, { lowSolo, true } }, { lowSolo, false },
          { { midMute, 0.0f }, { highMute, 0.0f } }, { false, false, false }, { false, false, false } },
        { "solo a muted band", { { midMute, true } }, { midSolo, true },
          { { midMute, 0.0f }, { lowMute, 1.0f }, { highMute, 1.0f } }, { true, false, true }, { false, true, false } },
        { "same value again does nothing", { { highSolo, true } }, { highSolo, true },
          {}, { true, true, false }, { false, false, true } },
        { "plain mute", {}, { midMute, true }, {}, { false, true, false }, { false, false, false } },
    };

    for (const auto& c : cases)
    {
        StoreDouble store;

        for (auto [position, on] : c.before)
            store.user (position, on);

        store.recording = true;
        store.user (c.action.first, c.action.second);

        EXPECT_EQ (store.hostSees, c.knockOn) << c.name;

        for (int band = 0; band < 3; ++band)
        {
            EXPECT_EQ (store.logic.isMuted (band), c.mutedAfter[(size_t) band]) << c.name << ", band " << band;
            EXPECT_EQ (store.logic.isSoloed (band), c.soloedAfter[(size_t) band]) << c.name << ", band " << band;
        }
    }
}

TEST (BandMuteSolo, SoloStaysExclusiveWhateverTheOrder)
{
    StoreDouble store;
    juce::Random random (7);

    for (int step = 0; step < 500; ++step)
    {
        // Any of the six positions, on or off, including values that are already set.
        store.user (random.nextInt (6), random.nextBool());

        int solos = 0;

        for (int band = 0; band < 3; ++band)
            solos += store.logic.isSoloed (band) ? 1 : 0;

        ASSERT_LE (solos, 1) << "step " << step;
    }
}
