/*
 * Drives QvFxNode_SimpleDelay through the noderig Driver with impulses and short sine bursts, then
 * checks the sample where each repeat starts and the peaks of successive one-period windows.
 * delayParams maps the delay's controls onto the generic knob and button slots, and the tests
 * cover free and tempo-synced times, the right channel's offset, feedback gain and its bound,
 * cross feedback, the tone filter and re-preparing at a new rate. Burst tests start their input at
 * settled so the first block's duck has cleared before measuring.
 */
#include <gtest/gtest.h>

#include "common/NodeRig.h"
#include "fx/DelaySync.h"
#include "fx/NodeRates.h"
#include "fx/nodes/SimpleDelay.h"

#include <cmath>

using namespace noderig;

namespace
{
// Slots: time on knob1, right-channel offset on knob2, feedback on knob3, tone cutoff on knob4,
// sync on button1, cross feedback on button3 and high-pass tone on button4; button2 keeps its
// default.
FxNodeParams delayParams (float time, float offset, float feedback, float cutoff, bool sync = false,
                          bool crossFeed = false, bool highPass = false)
{
    FxNodeParams p;
    p.knob1 = time;
    p.knob2 = offset;
    p.knob3 = feedback;
    p.knob4 = cutoff;
    p.button1 = sync ? 1.0f : 0.0f;
    p.button3 = crossFeed ? 1.0f : 0.0f;
    p.button4 = highPass ? 1.0f : 0.0f;
    return p;
}

// Each case gets its own node, so no delay line state leaks between cases.
Driver simpleDelay (double rate, int block = 256, int channels = 2, float bpm = 120.0f)
{
    return Driver (std::make_unique<QvFxNode_SimpleDelay>(), rate, block, channels, bpm);
}

// Blocks of 64 at 48 kHz: the duck of the first block (the times change from
// 0) has run down and back up by this sample.
constexpr int settled = 8192;
} // namespace

TEST (SimpleDelay, ImpulseReturnsAfterTheMappedTime)
{
    // rightFactor multiplies the left time for the right channel: offset 0 gives 0.7, 0.5 gives 1
    // and 1 gives about 1.3.
    struct Case
    {
        double rate;
        float knob1, knob2;
        bool sync;
        float bpm;
        float leftSeconds, rightFactor;
    };

    const float freeMid = logInterpolate (0.5f, 0.03f, 1.0f);
    // Synced times are note values at bpm, clamped to 0.03..1 s; for example, a quarter note at 90
    // bpm is 60 / 90 = 0.667 s, inside the range.
    const Case cases[] = {
        { 48000.0, 0.0f, 0.5f, false, 120.0f, logInterpolate (0.0f, 0.03f, 1.0f), 1.0f }, // about 30.1 ms
        { 48000.0, 1.0f, 0.5f, false, 120.0f, 1.0f, 1.0f },
        { 44100.0, 0.5f, 1.0f, false, 120.0f, freeMid, 1.29999995f },
        { 22050.0, 0.5f, 0.0f, false, 120.0f, freeMid, 0.7f },
        { 96000.0, 1.0f, 1.0f, false, 120.0f, 1.0f, 1.29999995f }, // longest read the ring must hold
        { 192000.0, 1.0f, 1.0f, false, 120.0f, 1.0f, 1.29999995f },
        { 48000.0, 0.5f, 0.5f, true, 120.0f, 0.1665f, 1.0f },     // "1/8T"
        { 48000.0, 1.0f, 0.5f, true, 120.0f, 1.0f, 1.0f },        // "1/1" = 2 s, clamped
        { 192000.0, 0.0f, 0.5f, true, 300.0f, 0.03f, 1.0f },     // "1/128" = 6.25 ms, clamped
        { 48000.0, 15.5f / 21.9999f, 0.5f, true, 90.0f, 60.0f / 90.0f, 1.0f }, // "1/4" follows the tempo
    };

    for (const auto& c : cases)
    {
        auto delay = simpleDelay (c.rate, 256, 2, c.bpm);
        const float fs = (float) c.rate;
        // 1.35 s covers the longest right-channel time of about 1.3 s.
        const int length = (int) (fs * 1.35f);
        const auto out = delay.run (impulse (2, length, 0), delayParams (c.knob1, c.knob2, 0.5f, 1.0f, c.sync));

        const float rightSeconds = c.leftSeconds * c.rightFactor;
        // The first sample above zero must be the exact time in samples, rounded down.
        EXPECT_EQ (firstAbove (out, 0, 0.0f), (int) std::floor (c.leftSeconds * fs)) << c.rate << " Hz, knob " << c.knob1;
        EXPECT_EQ (firstAbove (out, 1, 0.0f), (int) std::floor (rightSeconds * fs)) << c.rate << " Hz, knob " << c.knob1;
    }
}

TEST (SimpleDelay, RepeatsDecayByTheFeedbackGain)
{
    struct Case
    {
        // Worked: knob 0.5 gives 0.5^0.8 = 0.574, times 1.08 = 0.620; knob 0 clamps to 0.01,
        // giving 0.0251 x 1.08 = 0.0271.
        float knob3, gain;
    };

    // G = v^0.8 x 1.08, v clamped to 0.01..1; the saturator adds its slope of 1.0043.
    const Case cases[] = { { 0.0f, 0.0271f }, { 0.5f, 0.620f }, { 0.9f, 0.9954f } };

    const double rate = 48000.0;
    // Length in samples of the free time at knob 0.5, used to place one repeat per window.
    const int period = (int) std::floor (logInterpolate (0.5f, 0.03f, 1.0f) * 48000.0f);

    for (const auto& c : cases)
    {
        auto delay = simpleDelay (rate, 64);
        const auto input = burst (2, settled + 4 * period, settled, 240, 1000.0, rate, 0.1f);
        const auto out = delay.run (input, delayParams (0.5f, 0.5f, c.knob3, 1.0f));

        // The first window holds the first repeat and the second window the next, so their ratio
        // is one pass of feedback.
        const float first = peak (out, 0, settled + period, settled + 2 * period);
        const float second = peak (out, 0, settled + 2 * period, settled + 3 * period);
        // The first repeat keeps the 0.1 input level because cutoff 1 leaves the tone filter open.
        EXPECT_NEAR (first, 0.1f, 0.002f) << c.knob3;
        EXPECT_NEAR (second / first, c.gain * 1.0043f, c.gain * 0.02f) << c.knob3;
    }
}

TEST (SimpleDelay, FullFeedbackIsBoundedByTheSaturator)
{
    const double rate = 44100.0;
    auto delay = simpleDelay (rate, 512);
    // A full-scale 200 Hz burst from sample 0 charges the loop before the repeats are measured.
    auto input = burst (2, (int) rate * 8, 0, 4410, 200.0, rate, 1.0f);
    const auto out = delay.run (input, delayParams (0.2f, 0.5f, 1.0f, 1.0f));

    // Only the last two seconds count, after the repeats have reached their bounded level.
    const int tail = (int) rate * 6;
    const float late = peak (out, 0, tail, out.getNumSamples());
    EXPECT_GT (late, 1.0f);  // G = 1.08 keeps the repeats alive
    EXPECT_LT (late, 4.2f);  // the saturator bounds them near 4 x 1.0081
}

TEST (SimpleDelay, CrossFeedbackSendsTheSecondRepeatToTheOtherSide)
{
    const double rate = 48000.0;
    const int period = (int) std::floor (logInterpolate (0.5f, 0.03f, 1.0f) * 48000.0f);

    for (bool crossFeed : { false, true })
    {
        auto delay = simpleDelay (rate, 64);
        // The trailing 0 keeps the burst on channel 0, as the silent right channel in the first
        // window checks.
        const auto input = burst (2, settled + 4 * period, settled, 240, 1000.0, rate, 0.1f, 0);
        const auto out = delay.run (input, delayParams (0.5f, 0.5f, 0.5f, 1.0f, false, crossFeed));

        const int first = settled + period, second = settled + 2 * period, third = settled + 3 * period;
        EXPECT_NEAR (peak (out, 0, first, second), 0.1f, 0.002f);
        EXPECT_EQ (peak (out, 1, first, second), 0.0f);
        // 0.062 is the 0.1 repeat times the 0.62 gain at knob 0.5.
        EXPECT_NEAR (peak (out, crossFeed ? 1 : 0, second, third), 0.062f, 0.002f) << crossFeed;
        EXPECT_LT (peak (out, crossFeed ? 0 : 1, second, third), 1.0e-4f) << crossFeed;
    }

    // One channel: XFB has nothing to cross to, the channel feeds itself.
    auto mono = simpleDelay (rate, 64, 1);
    const auto out = mono.run (burst (1, settled + 3 * period, settled, 240, 1000.0, rate, 0.1f),
                               delayParams (0.5f, 0.5f, 0.5f, 1.0f, false, true));
    EXPECT_NEAR (peak (out, 0, settled + 2 * period, settled + 3 * period), 0.062f, 0.002f);
}

TEST (SimpleDelay, ToneFilterShapesEveryRepeat)
{
    // minGain and maxGain bound the first repeat's peak relative to the 0.1 input.
    struct Case
    {
        bool highPass;
        float cutoff;
        double hz;
        float minGain, maxGain;
    };

    const Case cases[] = {
        { false, 1.0f, 5000.0, 0.95f, 1.01f }, // LP at 17 kHz, HP at 25 Hz: open
        { false, 0.0f, 5000.0, 0.0f, 0.07f },  // LP at 250 Hz
        { true, 0.0f, 100.0, 0.9f, 1.01f },    // HP at 25 Hz, LP fully up
        { true, 1.0f, 100.0, 0.0f, 0.1f },     // HP at 1500 Hz
    };

    const double rate = 48000.0;
    const int period = (int) std::floor (logInterpolate (0.5f, 0.03f, 1.0f) * 48000.0f);

    for (const auto& c : cases)
    {
        auto delay = simpleDelay (rate, 64);
        // A 4800-sample burst is long enough for the tone filter's response to settle.
        const auto input = burst (2, settled + 2 * period, settled, 4800, c.hz, rate, 0.1f);
        // Feedback 0 leaves a single repeat, so its level is the filter's gain alone.
        const auto out = delay.run (input, delayParams (0.5f, 0.5f, 0.0f, c.cutoff, false, false, c.highPass));
        const float gain = peak (out, 0, settled + period, settled + 2 * period) / 0.1f;
        EXPECT_GE (gain, c.minGain) << c.hz << " Hz, cutoff " << c.cutoff;
        EXPECT_LE (gain, c.maxGain) << c.hz << " Hz, cutoff " << c.cutoff;
    }
}

TEST (SimpleDelay, PreparingAgainWithANewSpecStartsAfresh)
{
    auto delay = simpleDelay (44100.0, 64);
    // High feedback fills the delay line with material the new prepare must discard.
    delay.run (burst (2, 44100, 0, 4000, 300.0, 44100.0, 1.0f), delayParams (0.3f, 0.8f, 0.9f, 0.5f));

    // The spec is rate, largest block and channel count; the loop below never passes a block
    // larger than 4096.
    delay.node->prepare ({ 96000.0, 4096, 2 });
    const auto params = delayParams (0.5f, 0.5f, 0.0f, 1.0f);
    const int period = (int) std::floor (logInterpolate (0.5f, 0.03f, 1.0f) * 96000.0f);
    juce::AudioBuffer<float> audio (2, 2 * period);
    audio.clear();
    audio.setSample (0, 0, 1.0f);
    // All flags are false, so no control is modulated and only params apply.
    juce::AudioBuffer<float> lanes (numModLanes, 4096);
    bool flags[numModulatedControls] = {};

    for (int start = 0; start < audio.getNumSamples(); start += 4096)
    {
        const int n = juce::jmin (4096, audio.getNumSamples() - start);
        // Each block views a slice of audio that is processed in place.
        juce::dsp::AudioBlock<float> block (audio.getArrayOfWritePointers(), 2, (size_t) start, (size_t) n);
        delay.node->processWithModulation (juce::dsp::ProcessContextReplacing<float> (block), FxModBlock (lanes),
                                           &params, flags, n);
    }

    // Old material is gone, the time is in new samples and the tone filters
    // are tuned for the new rate: the echo keeps the impulse's area.
    EXPECT_EQ (firstAbove (audio, 0, 0.0f), period);
    // -1 means no right-channel sample rose above zero: the impulse is only on the left and
    // nothing from the old material remains.
    EXPECT_EQ (firstAbove (audio, 1, 0.0f), -1);
    float area = 0.0f;
    // The filters may spread the echo over a few samples, so 32 samples are summed instead of one
    // being checked.
    for (int i = period; i < period + 32; ++i)
        area += audio.getSample (0, i);
    EXPECT_GT (area, 0.9f);
}
