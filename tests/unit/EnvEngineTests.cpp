/*
 * Tests one envelope-follower engine through the Follower harness. Follower owns the parameter
 * store, writes default settings into it, prepares the engine, then feeds any input through
 * processModulation in blocks and collects the first output channel. The engine keeps its state
 * from one follow call to the next, so tests chain calls, such as a burst followed by silence.
 * After processing they also read engine fields: delaySamples, envelope and the detector
 * coefficients. A final test runs two engines through processPair and demands bit-equal output to
 * each engine run alone.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/AudioTestHelpers.h"
#include "engine/modulation/EnvEngine.h"

#include <limits>
#include <vector>

namespace
{
// One follower with the parameter defaults the processor pushes at construction.
struct Follower
{
    // store is declared before engine, so it is built before engine receives its address.
    explicit Follower (double rate = 48000.0, int maxBlock = 480)
        : engine (&store, 0), sampleRate (rate), blockSize (maxBlock), out (1, maxBlock)
    {
        // set asserts each write is accepted, so the "env_unit1" IDs used below must be the ones
        // buildEnvUnitIds registers for index 0.
        buildEnvUnitIds (store, 0);
        for (const auto& [suffix, value] : { std::pair<const char*, float> { "_hp", 0.0f }, { "_lp", 1.0f },
                                             { "_atk", 0.5f }, { "_rel", 0.5f }, { "_gain", 0.0f },
                                             { "_smth", 0.0f }, { "_amp", 1.0f }, { "_delay", 0.0f },
                                             { "_inv", 0.0f }, { "_sc", 0.0f } })
            set (suffix, value);
    }

    // An ASSERT inside this void helper returns only from the helper; the test carries on with the
    // failure recorded.
    void set (const char* suffix, float value) { ASSERT_TRUE (setEnvParam (store, juce::String ("env_unit1") + suffix, value)); }

    // Settings written before this call apply from the start. The delay test shows that a delay
    // set after it ramps in over several blocks.
    void prepare() { engine.prepare ({ sampleRate, (juce::uint32) blockSize, 2 }); }

    // Follows the whole input in blocks and returns the output.
    std::vector<float> follow (juce::AudioBuffer<float>&& main, const juce::dsp::AudioBlock<float>& sidechain = {})
    {
        // Inside this overload main is an lvalue, so the call resolves to the reference overload;
        // this one only lets temporaries be passed.
        return follow (main, sidechain);
    }

    std::vector<float> follow (juce::AudioBuffer<float>& main, const juce::dsp::AudioBlock<float>& sidechain = {})
    {
        std::vector<float> result;
        juce::dsp::AudioBlock<float> outView (out);
        juce::dsp::AudioBlock<float> mainView (main);

        // Blocks of blockSize with a shorter last one. Nothing is reset here, so state runs on
        // from the previous call.
        for (int start = 0; start < main.getNumSamples(); start += blockSize)
        {
            const int n = juce::jmin (blockSize, main.getNumSamples() - start);
            auto mainPart = mainView.getSubBlock ((size_t) start, (size_t) n);
            // An empty sidechain is passed on as it is rather than sliced.
            auto sidePart = sidechain.getNumChannels() > 0 ? sidechain.getSubBlock ((size_t) start, (size_t) n) : sidechain;
            engine.processModulation (outView, mainPart, sidePart, 0.0f, true, n);
            // Only the first n samples of out are written for this block, so only those are
            // copied.
            result.insert (result.end(), out.getReadPointer (0), out.getReadPointer (0) + n);
        }

        return result;
    }

    EnvParamStore store;
    QvMod2_EnvEngine engine;
    double sampleRate;
    int blockSize;
    // One channel of blockSize samples, reused by every block.
    juce::AudioBuffer<float> out;
};

juce::AudioBuffer<float> sine (int channels, double seconds, double sampleRate, float amplitude = 1.0f)
{
    juce::AudioBuffer<float> buffer (channels, (int) (seconds * sampleRate));
    testhelpers::fillSine (buffer, 1000.0, sampleRate, amplitude);
    return buffer;
}

juce::AudioBuffer<float> silence (int channels, double seconds, double sampleRate)
{
    // juce::AudioBuffer's constructor leaves samples uninitialised, so silence has to clear them.
    juce::AudioBuffer<float> buffer (channels, (int) (seconds * sampleRate));
    buffer.clear();
    return buffer;
}
} // namespace

TEST (EnvEngine, AttackAndReleaseTimesFollowTheSkewedKnobs)
{
    const struct { float knob, attack, release; } cases[] = {
        { 0.0f, 0.01f, 0.015f },
        { 0.5f, 0.01f + 0.24f * 0.18274f, 0.015f + 0.785f * 0.18274f },   // about 54 ms and 158 ms
        { 1.0f, 0.01f + 0.24f * 0.99896f, 0.015f + 0.785f * 0.99896f },
    };

    for (const auto& c : cases)
    {
        Follower f;
        f.set ("_atk", c.knob);
        f.set ("_rel", c.knob);
        f.prepare();
        // One 480-sample block of silence is processed before the times are read.
        f.follow (silence (2, 0.01, f.sampleRate));

        EXPECT_NEAR (f.engine.follower.getAttackTime(), c.attack, 1.0e-5f) << c.knob;
        EXPECT_NEAR (f.engine.follower.getReleaseTime(), c.release, 1.0e-5f) << c.knob;
        // E.g. a 10 ms attack at 48 kHz gives exp(−1 / 480) ≈ 0.99792.
        EXPECT_NEAR (f.engine.follower.attackDetector.coefficient, std::exp (-1.0f / (c.attack * 48000.0f)), 1.0e-6f);
        EXPECT_NEAR (f.engine.follower.releaseDetector.coefficient, std::exp (-1.0f / (c.release * 48000.0f)), 1.0e-6f);
    }
}

TEST (EnvEngine, ShortAttackRisesFasterAndShortReleaseFallsFaster)
{
    auto riseAndFall = [] (float knob)
    {
        Follower f;
        f.set ("_atk", knob);
        f.set ("_rel", knob);
        f.set ("_amp", 1.0f);
        f.prepare();

        // A quiet burst that stays below the clip, then silence.
        auto burst = sine (2, 1.0, f.sampleRate, 0.2f);
        const auto up = f.follow (burst);
        // Same follower, so the fall starts from the level the burst settled at.
        const auto down = f.follow (silence (2, 1.0, f.sampleRate));

        const float settled = up.back();
        // Returns the size when no value qualifies, so a follower that never crosses counts as the
        // slowest.
        auto firstIndexPast = [] (const std::vector<float>& v, auto predicate)
        {
            for (size_t i = 0; i < v.size(); ++i)
                if (predicate (v[i]))
                    return (int) i;
            return (int) v.size();
        };

        // 63 % and 37 % of the settled value mark about one time constant of rise and of fall.
        const int riseSamples = firstIndexPast (up, [=] (float v) { return v >= 0.63f * settled; });
        const int fallSamples = firstIndexPast (down, [=] (float v) { return v <= 0.37f * settled; });
        return std::pair<int, int> { riseSamples, fallSamples };
    };

    const auto fast = riseAndFall (0.0f);
    const auto slow = riseAndFall (1.0f);

    // 0.03 s is 1440 samples and 0.2 s is 9600; the fall bounds are 1920 and 28800.
    EXPECT_LT (fast.first, (int) (0.03 * 48000));
    EXPECT_GT (slow.first, (int) (0.2 * 48000));
    EXPECT_LT (fast.second, (int) (0.04 * 48000));
    EXPECT_GT (slow.second, (int) (0.6 * 48000));
}

TEST (EnvEngine, FullScaleSineReadsTheClipValueAndSilenceReadsExactlyZero)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        // Block size stays 480 at every rate, so one second is 200 blocks at 96 kHz.
        Follower f (rate);
        f.prepare();

        // On a fresh follower, silence must give exact zeros, not tiny residues.
        for (float v : f.follow (silence (2, 0.5, rate)))
            ASSERT_EQ (v, 0.0f);

        const auto loud = f.follow (sine (2, 1.0, rate));
        // From the second half on, a full-scale sine must read exactly the ceiling.
        for (size_t i = loud.size() / 2; i < loud.size(); ++i)
            ASSERT_EQ (loud[i], QvMod2_EnvEngine::outputCeiling) << rate << " at " << i;

        // About nineteen release time constants take the envelope from the
        // clip down to the flush level.
        const auto decay = f.follow (silence (2, 4.0, rate));
        EXPECT_EQ (decay.back(), 0.0f) << rate;
        // The engine's own envelope state must be zero too, not only its output.
        EXPECT_EQ (f.engine.envelope, 0.0f);
    }
}

TEST (EnvEngine, FiltersAndGainShapeTheLevel)
{
    const double rate = 48000.0;

    // Mean follower output over the last half of two seconds of a quiet sine.
    auto settledLevel = [rate] (std::vector<std::pair<const char*, float>> settings, double frequency)
    {
        Follower f (rate);
        for (const auto& [suffix, value] : settings)
            f.set (suffix, value);
        f.prepare();

        juce::AudioBuffer<float> input (2, (int) (2.0 * rate));
        testhelpers::fillSine (input, frequency, rate, 0.05f);
        const auto result = f.follow (input);

        double sum = 0.0;
        // Sums the last second: at 48 kHz that is 48000 of the 96000 values, the count the next
        // line divides by.
        for (size_t i = result.size() / 2; i < result.size(); ++i)
            sum += result[i];
        return sum / (double) (result.size() - result.size() / 2);
    };

    // 16 dB is about 6.31 times in amplitude, inside the 6.25–6.37 bounds.
    const struct { const char* name; std::vector<std::pair<const char*, float>> settings; double frequency, minRatio, maxRatio; } cases[] = {
        { "gain 16 dB", { { "_gain", 1.0f } }, 1000.0, 6.25, 6.37 },
        { "1 kHz high-pass on 100 Hz", { { "_hp", 1.0f } }, 100.0, 0.05, 0.15 },
        { "1 kHz high-pass on 8 kHz", { { "_hp", 1.0f } }, 8000.0, 0.9, 1.01 },
        { "100 Hz low-pass on 5 kHz", { { "_lp", 0.0f } }, 5000.0, 0.0, 0.05 },
        { "100 Hz low-pass on 40 Hz", { { "_lp", 0.0f } }, 40.0, 0.8, 1.01 },
    };

    for (const auto& c : cases)
    {
        // Each case is divided by a default-settings follower at the same frequency, so only the
        // changed setting shapes the ratio.
        const double plain = settledLevel ({}, c.frequency);
        const double ratio = settledLevel (c.settings, c.frequency) / plain;
        // Keeps the reference level clear of zero so the ratio is meaningful.
        EXPECT_GT (plain, 0.05) << c.name;
        EXPECT_GE (ratio, c.minRatio) << c.name;
        EXPECT_LE (ratio, c.maxRatio) << c.name;
    }
}

TEST (EnvEngine, AmpAndInvertShapeTheOutput)
{
    // The cases fit output = amp × ceiling, and 1 minus that when inverted; amp 0 inverted gives
    // 1.
    const struct { float amp; bool invert; float expected; } cases[] = {
        { 0.0f, false, 0.0f },
        { 0.0f, true, 1.0f },
        { 0.5f, false, 0.5f * QvMod2_EnvEngine::outputCeiling },
        { 0.5f, true, 1.0f - 0.5f * QvMod2_EnvEngine::outputCeiling },
    };

    for (const auto& c : cases)
    {
        Follower f;
        f.set ("_amp", c.amp);
        f.set ("_inv", c.invert ? 1.0f : 0.0f);
        f.prepare();

        // One second of a full-scale sine settles at the ceiling, so the last value shows the
        // shaping alone.
        const auto result = f.follow (sine (2, 1.0, f.sampleRate));
        EXPECT_FLOAT_EQ (result.back(), c.expected) << c.amp << " " << c.invert;
    }
}

TEST (EnvEngine, SidechainWithoutChannelsReadsSilence)
{
    const double rate = 48000.0;
    auto loudMain = sine (2, 1.0, rate);

    // Followed silence for reference: a one-channel sidechain of zeros.
    juce::AudioBuffer<float> silentSidechain = silence (1, 1.0, rate);

    Follower withSilence, withoutChannels;

    for (auto* f : { &withSilence, &withoutChannels })
    {
        f->prepare();
        f->follow (loudMain);
        // The sidechain switch goes on only after the loud run, so both followers start from the
        // main input's level.
        f->set ("_sc", 1.0f);
    }

    // Both followers start at the main input's level and fall the same way,
    // whatever the main input does.
    juce::dsp::AudioBlock<float> silentView (silentSidechain);
    juce::dsp::AudioBlock<float> noChannels;

    const auto expected = withSilence.follow (loudMain, silentView);
    const auto actual = withoutChannels.follow (loudMain, noChannels);

    ASSERT_EQ (expected.size(), actual.size());
    // Shows the envelope carried over from the loud run instead of restarting at zero.
    EXPECT_GT (actual.front(), 0.9f);

    for (size_t i = 0; i < actual.size(); ++i)
        ASSERT_EQ (actual[i], expected[i]) << i;

    EXPECT_LT (actual.back(), 0.01f);
    // Four more seconds with no sidechain channels must bring it to exactly zero.
    const auto later = withoutChannels.follow (silence (2, 4.0, rate), noChannels);
    EXPECT_EQ (later.back(), 0.0f);
}

TEST (EnvEngine, InputIsOnlyRead)
{
    Follower a, b;
    a.prepare();
    b.prepare();

    auto input = sine (2, 0.2, 48000.0, 0.7f);
    // A separate copy of the samples to compare against after processing.
    juce::AudioBuffer<float> copy (input);

    const auto first = a.follow (input);
    const auto second = b.follow (input);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (input.getSample (ch, i), copy.getSample (ch, i));

    // b reads the input after a has run, so equal outputs also show that a left the input
    // unchanged.
    EXPECT_EQ (first, second);
}

TEST (EnvEngine, DelayShiftsTheEnvelopeAndReachesItsLengthInFourBlocks)
{
    const double rate = 22050.0;   // short ring: the test runs well past its wrap
    const int blockSize = 441;

    Follower plain (rate, blockSize), delayed (rate, blockSize);
    delayed.set ("_delay", 0.2f);
    plain.prepare();
    delayed.prepare();

    // Four blocks of silence lead in (the delay stands at its length from the prepare).
    auto lead = silence (2, 4.0 * blockSize / rate, rate);
    plain.follow (lead);
    delayed.follow (lead);

    // At 22050 Hz: 0.2^1.5 ≈ 0.0894, and × 0.499 × 22050 ≈ 984.1, so 984 − 1 = 983 samples.
    const int delaySamples = (int) (std::pow (0.2f, 1.5f) * 0.499f * (float) rate) - 1;
    ASSERT_EQ (delayed.engine.delaySamples, delaySamples);

    juce::AudioBuffer<float> input (2, (int) rate * 2);
    testhelpers::fillNoise (input, 0.3f);
    const auto reference = plain.follow (input);
    const auto shifted = delayed.follow (input);

    // From sample 983 on, the delayed output must equal the plain output 983 samples earlier, bit
    // for bit.
    for (size_t i = (size_t) delaySamples; i < shifted.size(); ++i)
        ASSERT_EQ (shifted[i], reference[i - (size_t) delaySamples]) << i;

    // Full delay set while playing: 0.499 s, one ramp step per block over
    // four blocks (a prepare starts it there at once).
    Follower longest (48000.0, 480);
    longest.prepare();
    longest.set ("_delay", 1.0f);
    const int target = (int) (0.499f * 48000.0f) - 1;

    for (int b = 1; b <= 4; ++b)
    {
        longest.follow (silence (2, 0.01, 48000.0));
        // After block b of the first three, the delay stands at b quarters of the full length,
        // e.g. about 5987 samples after block 1. The fourth block reaches 23951.
        EXPECT_EQ (longest.engine.delaySamples, b < 4 ? juce::jmax ((int) (0.499f * (float) b / 4.0f * 48000.0f) - 1, 0) : target) << b;
    }
}

// After a reset the follower holds nothing of what it heard: with its delay
// and output smoother in use, silence reads exactly 0 again at once, and a
// NaN it was fed is gone.
TEST (EnvEngine, ResetForgetsEverythingTheInputLeft)
{
    Follower follower;
    follower.set ("_delay", 0.3f);
    follower.set ("_smth", 0.8f);
    follower.prepare();

    auto loud = sine (2, 0.5, follower.sampleRate);
    // One NaN on channel 0 at sample 1000, fed in before the reset.
    loud.setSample (0, 1000, std::numeric_limits<float>::quiet_NaN());
    follower.follow (loud);
    // reset is called on its own, with no prepare after it.
    follower.engine.reset();

    for (float value : follower.follow (silence (2, 0.5, follower.sampleRate)))
        ASSERT_EQ (value, 0.0f);
}

TEST (EnvEngine, PairGivesTheBitsOfEachFollowerOnItsOwn)
{
    // The engine runs its two followers in one loop; each must still come out
    // exactly as it would alone, with settings of its own, the sidechain on one
    // of them, and host blocks longer than prepared (taken in pieces).
    Follower pairFirst (48000.0, 256), pairSecond (48000.0, 256), aloneFirst (48000.0, 256), aloneSecond (48000.0, 256);

    for (auto* f : { &pairFirst, &aloneFirst })
    {
        f->set ("_delay", 0.3f);
        f->set ("_smth", 0.5f);
        f->set ("_hp", 0.4f);
    }

    for (auto* f : { &pairSecond, &aloneSecond })
    {
        f->set ("_sc", 1.0f);
        f->set ("_inv", 1.0f);
        f->set ("_atk", 0.1f);
        f->set ("_lp", 0.6f);
    }

    for (auto* f : { &pairFirst, &pairSecond, &aloneFirst, &aloneSecond })
        f->prepare();

    juce::AudioBuffer<float> main (2, 700), side (1, 700), outs (4, 700);
    juce::dsp::AudioBlock<float> outView (outs);
    juce::Random random (3);

    for (int block = 0; block < 60; ++block)
    {
        // Blocks 3, 10, 17, … are 700 samples, longer than the 256 prepared. The others are 1 to
        // 256 samples, as nextInt (256) gives 0–255.
        const int n = block % 7 == 3 ? 700 : 1 + random.nextInt (256);
        // Blocks 0–4 of each ten are loud and blocks 5–9 quiet.
        const float level = block % 10 < 5 ? 1.0f : 0.05f;   // rising and falling stretches
        // Fresh noise fills main and side on each block. The pair and both lone engines read the
        // same samples, which holds only while processing leaves its input unchanged, as
        // InputIsOnlyRead checks.
        for (auto* buffer : { &main, &side })
            for (int ch = 0; ch < buffer->getNumChannels(); ++ch)
                for (int i = 0; i < n; ++i)
                    buffer->setSample (ch, i, level * (random.nextFloat() * 2.0f - 1.0f));

        auto mainPart = juce::dsp::AudioBlock<float> (main).getSubBlock (0, (size_t) n);
        auto sidePart = juce::dsp::AudioBlock<float> (side).getSubBlock (0, (size_t) n);
        auto out = [&] (int ch) { return outView.getSingleChannelBlock ((size_t) ch).getSubBlock (0, (size_t) n); };

        auto firstOut = out (0), secondOut = out (1), firstAlone = out (2), secondAlone = out (3);
        // processPair writes channels 0 and 1 of outs; the lone engines write channels 2 and 3.
        QvMod2_EnvEngine::processPair (pairFirst.engine, firstOut, pairSecond.engine, secondOut, mainPart, sidePart, n);
        aloneFirst.engine.processModulation (firstAlone, mainPart, sidePart, 0.0f, true, n);
        aloneSecond.engine.processModulation (secondAlone, mainPart, sidePart, 0.0f, true, n);

        // memcmp demands identical bytes, so even 0.0 against −0.0 counts as a difference.
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (std::memcmp (outs.getReadPointer (ch), outs.getReadPointer (ch + 2), (size_t) n * sizeof (float)), 0)
                << "follower " << ch << ", block " << block;
    }
}
