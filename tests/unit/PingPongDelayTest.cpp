/*
 * Drives the ping-pong delay node through the test Driver with impulses and tone bursts, then
 * checks when and how loud its repeats appear. pingPongParams packs the knobs and sync buttons.
 * delaySeconds gives the expected delay for a knob, synced or free, which the tests floor to
 * sample offsets. The three tests cover left-right alternation, the feedback gain curve and mono
 * input.
 */
#include <gtest/gtest.h>

#include "common/NodeRig.h"
#include "fx/DelaySync.h"
#include "fx/NodeRates.h"
#include "fx/nodes/PingPongDelay.h"

#include <cmath>

using namespace noderig;

namespace
{
FxNodeParams pingPongParams (float ping, bool pingSync, float pong, bool pongSync, float feedback)
{
    FxNodeParams p;
    p.knob1 = ping;
    p.knob2 = pong;
    p.knob3 = feedback;
    // Knob 4 is held at 1 in every test here.
    p.knob4 = 1.0f;
    p.button1 = pingSync ? 1.0f : 0.0f;
    p.button2 = pongSync ? 1.0f : 0.0f;
    return p;
}

float delaySeconds (float knob, bool sync, float bpm)
{
    // A synced time comes from the tempo and is held between 30 ms and 1 s; a free time is
    // interpolated over that same span from the knob.
    return sync ? juce::jlimit (0.03f, 1.0f, syncDelaySeconds (knob, bpm)) : logInterpolate (knob, 0.03f, 1.0f);
}

constexpr int settled = 8192; // the first block's duck is over by here (blocks of 64 at 48 kHz)
} // namespace

TEST (PingPongDelay, RepeatsAlternateSidesAfterPingThenPong)
{
    struct Case
    {
        float ping;
        bool pingSync;
        float pong;
        bool pongSync;
    };

    // Each Sync button acts on its own knob only.
    const Case cases[] = {
        { 0.5f, false, 0.5f, false }, // symmetric
        { 0.5f, true, 0.2f, false },
        { 0.2f, false, 0.5f, true },
        { 1.0f, true, 0.0f, true },
    };

    const double rate = 48000.0;
    const float fs = (float) rate;

    for (const auto& c : cases)
    {
        Driver delay (std::make_unique<QvFxNode_PingPongDelay>(), rate, 128, 2, 120.0f);
        // Delays are floored to whole samples, the unit the timing checks compare in.
        const int ping = (int) std::floor (delaySeconds (c.ping, c.pingSync, 120.0f) * fs);
        const int pong = (int) std::floor (delaySeconds (c.pong, c.pongSync, 120.0f) * fs);
        // The buffer holds three Ping and two Pong delays, which leaves room for the third repeat
        // at 2·Ping + Pong.
        const auto out = delay.run (impulse (2, 3 * ping + 2 * pong, 0, 0), pingPongParams (c.ping, c.pingSync, c.pong, c.pongSync, 0.9f));

        // With threshold 0, firstAbove finds the first nonzero sample, so nothing may leak out
        // before each repeat.
        EXPECT_EQ (firstAbove (out, 0, 0.0f), ping);                       // left after Ping
        EXPECT_EQ (firstAbove (out, 1, 0.0f), ping + pong);                // right after Ping + Pong
        const int third = loudestAt (out, 0, ping + pong, out.getNumSamples());  // left again
        EXPECT_GE (third, 2 * ping + pong);
        // The third repeat is the loudest sample in its window and may sit up to 4 samples late.
        EXPECT_LE (third, 2 * ping + pong + 4);
    }
}

TEST (PingPongDelay, FeedbackGainFollowsTheKnob)
{
    struct Case
    {
        float knob3, gain;
    };

    // G = v^0.8 x 1.08 with v clamped to 0.0001..0.999999; saturator slope 1.0043.
    const Case cases[] = { { 0.0f, 0.00068f }, { 0.5f, 0.620f }, { 1.0f, 1.08f } };

    const double rate = 48000.0;
    const int period = (int) std::floor (logInterpolate (0.5f, 0.03f, 1.0f) * 48000.0f);

    for (const auto& c : cases)
    {
        Driver delay (std::make_unique<QvFxNode_PingPongDelay>(), rate, 64);
        const auto input = burst (2, settled + 3 * period, settled, 240, 1000.0, rate, 0.1f, 0);
        const auto out = delay.run (input, pingPongParams (0.5f, false, 0.5f, false, c.knob3));

        // The first repeat appears on the left one period after the burst, at unity gain near 0.1.
        // The second appears on the right one period later, after one pass of feedback.
        const float first = peak (out, 0, settled + period, settled + 2 * period);
        const float second = peak (out, 1, settled + 2 * period, settled + 3 * period);
        EXPECT_NEAR (first, 0.1f, 0.002f) << c.knob3;
        // The tolerance is 2% of the gain itself, so even the tiny knob-0 gain is checked in
        // relative terms.
        EXPECT_NEAR (second / first, c.gain * 1.0043f, c.gain * 0.02f) << c.knob3;
        // The right channel must be exactly silent until the second repeat's window, so nothing
        // reaches it early.
        EXPECT_EQ (peak (out, 1, 0, settled + 2 * period), 0.0f) << c.knob3;
    }
}

TEST (PingPongDelay, MonoIsAPlainDelayOnThePingTime)
{
    const double rate = 44100.0;
    const int ping = (int) std::floor (logInterpolate (0.3f, 0.03f, 1.0f) * 44100.0f);

    // With one channel the Pong knob must have no effect, so both extremes must give the same
    // timing.
    for (float pong : { 0.0f, 1.0f })
    {
        Driver delay (std::make_unique<QvFxNode_PingPongDelay>(), rate, 100, 1);
        const auto out = delay.run (impulse (1, 3 * ping, 0), pingPongParams (0.3f, false, pong, false, 0.9f));
        EXPECT_EQ (firstAbove (out, 0, 0.0f), ping) << pong;
        // Searching from ping + 50 skips the first repeat, so the loudest sample found is the
        // second, at 2·Ping or up to 3 samples later.
        const int second = loudestAt (out, 0, ping + 50, out.getNumSamples());
        EXPECT_GE (second, 2 * ping) << pong;
        EXPECT_LE (second, 2 * ping + 3) << pong;
    }
}
