/*
 * Checks two helpers. softClipRational is an odd, bounded curve that tracks tanh near the origin
 * and levels off at about ±1.0081. syncDelaySeconds maps a 0 to 1 knob and a tempo onto 22 note
 * divisions and returns 0 outside that range.
 */
#include <gtest/gtest.h>

#include "fx/DelaySync.h"
#include "dsp/SoftClip.h"

#include <cmath>

TEST (SoftClipRational, FollowsTanhAndStaysBounded)
{
    struct Case
    {
        float x, y, tolerance;
    };

    const Case cases[] = {
        { 0.0f, 0.0f, 0.0f },
        { 1.0f, 0.7618f, 1.0e-4f },
        { 2.0f, 0.9637f, 1.0e-4f },
        { -2.0f, -0.9637f, 1.0e-4f }, // odd
        { 1.0e5f, 1.0081f, 1.0e-4f },
        { 1.0e30f, 1.0081f, 1.0e-4f }, // no inf / inf
        { -1.0e30f, -1.0081f, 1.0e-4f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (softClipRational (c.x), c.y, c.tolerance) << c.x;

    EXPECT_NEAR (softClipRational (1.0e-4f) / 1.0e-4f, 1.0043f, 1.0e-4f); // slope at the origin

    // The curve is sampled every 0.01 from 0 to 50; oddness covers the negative side.
    for (float x = 0.0f; x < 50.0f; x += 0.01f)
        ASSERT_LT (std::abs (softClipRational (x)), 1.0082f) << x;
}

TEST (SyncDelaySeconds, MapsTheKnobOntoTwentyTwoDivisions)
{
    struct Case
    {
        float v, bpm, seconds;
    };

    // Each division spans 1 / 21.9999 of the knob range. Example: 1/1 at 300 bpm is 4 × 60 / 300 =
    // 0.8 s.
    const Case cases[] = {
        { 1.0f, 120.0f, 2.0f },                        // "1/1"
        { 0.0f, 120.0f, 1.875f / 120.0f },             // "1/128"
        { 0.5f, 120.0f, 0.1665f },                     // "1/8T"
        { 1.0f / 21.9999f - 1.0e-5f, 60.0f, 1.875f / 60.0f }, // last value of "1/128"
        { 1.0f / 21.9999f + 1.0e-5f, 60.0f, 2.4975f / 60.0f }, // first of "1/64T"
        { 11.5f / 21.9999f, 120.0f, 22.5f / 120.0f },  // "1/16D"
        { 15.5f / 21.9999f, 120.0f, 60.0f / 120.0f },  // "1/4"
        { 300.0f / 300.0f, 300.0f, 0.8f },
        { 1.2f, 120.0f, 0.0f },                        // outside the list
        { -0.1f, 120.0f, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (syncDelaySeconds (c.v, c.bpm), c.seconds, 1.0e-6f) << c.v << " at " << c.bpm;
}
