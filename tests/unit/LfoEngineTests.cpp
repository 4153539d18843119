#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "engine/modulation/LfoEngine.h"
#include "engine/modulation/LfoShapes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
// One LFO with the parameter defaults the processor pushes at construction.
struct Lfo
{
    explicit Lfo (double sampleRate = 48000.0, int blockSize = 512)
        : engine (&store, 0), out (1, blockSize)
    {
        buildLfoUnitIds (store, 0);
        set ("_wave", 0.0f);
        set ("_rate", 0.5f);
        set ("_sync", 0.0f);
        set ("_ph", 0.0f);
        set ("_inv", 0.0f);
        set ("_offst", 0.5f);
        set ("_jit", 0.0f);
        set ("_squ", 0.0f);
        set ("_sat", 0.0f);
        set ("_wid", 1.0f);
        set ("_smth", 0.0f);
        spec = { sampleRate, (juce::uint32) blockSize, 2 };
    }

    void set (const char* suffix, float value) { ASSERT_TRUE (setLfoParam (store, juce::String ("lfo_unit1") + suffix, value)); }

    void prepare() { engine.prepare (spec); }

    // Renders one block and returns its samples.
    std::vector<float> block (int n, float ppq = 0.0f, bool playing = false)
    {
        juce::dsp::AudioBlock<float> view (out);
        engine.processModulation (view, ppq, playing, n);
        return { out.getReadPointer (0), out.getReadPointer (0) + n };
    }

    LfoParamStore store;
    QvMod2_LfoEngine engine;
    juce::AudioBuffer<float> out;
    juce::dsp::ProcessSpec spec;
};

float frac (float x) { return x - std::floor (x); }

float phaseDistance (float a, float b)
{
    const float d = std::abs (a - b);
    return juce::jmin (d, 1.0f - d);
}
} // namespace

TEST (LfoEngine, FreeRateFollowsTheExponentialKnob)
{
    const struct { float value, hz; } cases[] = {
        { 0.0f, 0.01f }, { 0.25f, 0.066874f }, { 0.5f, 0.44721f }, { 0.75f, 2.9907f }, { 1.0f, 20.0f },
    };

    for (const auto& c : cases)
    {
        Lfo lfo;
        lfo.set ("_rate", c.value);
        lfo.prepare();
        lfo.block (64);
        EXPECT_NEAR (lfo.engine.mainPhasor.rate.getTargetValue(), c.hz, c.hz * 1.0e-3f) << "rate " << c.value;
    }
}

TEST (LfoEngine, SyncedRateFollowsTheTempo)
{
    const struct { float bpm, value, hz; } cases[] = {
        { 120.0f, 0.5f, 1.5f },        // "1/2T"
        { 120.0f, 0.0f, 0.03125f },    // "16/1"
        { 120.0f, 1.0f, 32.0f },       // "1/64"
        { 60.0f, 0.5f, 0.75f },
        { 5.0f, 0.5f, 0.125f },        // tempos below 10 bpm count as 10
    };

    for (const auto& c : cases)
    {
        Lfo lfo;
        lfo.set ("_sync", 1.0f);
        lfo.set ("_rate", c.value);
        lfo.engine.setTempo (c.bpm);
        lfo.prepare();
        lfo.block (64);
        EXPECT_NEAR (lfo.engine.mainPhasor.rate.getTargetValue(), c.hz, c.hz * 1.0e-3f) << c.bpm << " bpm, rate " << c.value;
    }
}

TEST (LfoEngine, TableWavesFollowTheirShapes)
{
    // Waves "Sin", "Tri", "ExpLog", "Up", "UpC1", "UpDown", "RectUp" and their catalogue shapes.
    const int shapes[] = { 0, 2, 5, 6, 7, 12, 15 };

    for (int wave = 0; wave < 7; ++wave)
    {
        // Table points read back exactly; the start phase puts the first sample on one.
        for (const int point : { 0, 20, 45, 63, 64, 90, 126 })
        {
            const float phase = (float) point / 127.0f;
            Lfo lfo;
            lfo.set ("_wave", (float) wave);
            lfo.set ("_rate", 0.0f);
            lfo.set ("_ph", phase);
            lfo.prepare();

            EXPECT_NEAR (lfo.block (1)[0], makeLfoShapeFunction (shapes[wave]) (phase), 1.0e-4f) << "wave " << wave << " at " << phase;
        }
    }
}

TEST (LfoEngine, DefaultsGiveASmoothBellAtTheFreeRate)
{
    Lfo lfo (48000.0, 480);
    lfo.prepare();

    std::vector<float> signal;
    for (int b = 0; b < 1200; ++b)   // 12 s
    {
        const auto samples = lfo.block (480);
        signal.insert (signal.end(), samples.begin(), samples.end());
    }

    // A 128-point table: the peak between two points reads a hair below 1.
    EXPECT_NEAR (signal.front(), 0.0f, 1.0e-6f);
    EXPECT_NEAR (*std::max_element (signal.begin(), signal.end()), 1.0f, 5.0e-4f);
    EXPECT_NEAR (*std::min_element (signal.begin(), signal.end()), 0.0f, 1.0e-4f);

    std::vector<size_t> rises;
    float largestStep = 0.0f;

    for (size_t i = 1; i < signal.size(); ++i)
    {
        if (signal[i - 1] < 0.5f && signal[i] >= 0.5f)
            rises.push_back (i);

        largestStep = juce::jmax (largestStep, std::abs (signal[i] - signal[i - 1]));
    }

    ASSERT_GE (rises.size(), (size_t) 4);
    const double period = (double) (rises.back() - rises.front()) / (double) (rises.size() - 1) / 48000.0;
    EXPECT_NEAR (1.0 / period, 0.44721, 0.44721 * 1.0e-3);
    EXPECT_LT (largestStep, 0.001f);
}

TEST (LfoEngine, PhaseLocksToAPlayHeadThatJumps)
{
    const float bpm = 120.0f;
    const float rate = 1.5f * 1.0001f;

    for (const float startPhase : { 0.0f, 0.25f })
    {
        Lfo lfo;
        lfo.set ("_wave", 3.0f);   // "Up": output equals the phase
        lfo.set ("_sync", 1.0f);
        lfo.set ("_ph", startPhase);
        lfo.engine.setTempo (bpm);
        lfo.prepare();

        // Jumps forward and back, loops, and a pre-roll before the song start.
        for (const float ppq : { 0.0f, 3.7f, 3.75f, 100.25f, 17.0f, -0.5f, -3.2f, -0.001f, 12.0f })
        {
            const auto samples = lfo.block (64, ppq, true);
            const float expected = frac (frac (ppq * 60.0f / bpm * rate) + startPhase);

            EXPECT_LT (phaseDistance (samples[0], expected), 2.0e-3f) << "ppq " << ppq << " start phase " << startPhase;

            for (float v : samples)
                ASSERT_TRUE (v >= 0.0f && v <= 1.0f) << "ppq " << ppq;
        }
    }
}

TEST (LfoEngine, LockStartsTheBlockAfterSyncIsSwitchedOnAndStopsWithTheTransport)
{
    Lfo lfo;
    lfo.set ("_wave", 3.0f);
    lfo.engine.setTempo (120.0f);
    lfo.prepare();
    lfo.block (64);

    lfo.set ("_sync", 1.0f);
    const auto first = lfo.block (64, 50.3f, true);
    const float increment = 1.5f * 1.0001f / 48000.0f;
    EXPECT_NEAR (first[0], 64.0f * 0.44721f / 48000.0f, 1.0e-5f);   // still free running

    const auto locked = lfo.block (64, 50.3f, true);
    EXPECT_LT (phaseDistance (locked[0], frac (50.3f * 0.5f * 1.5f * 1.0001f)), 2.0e-3f);

    // Transport stopped: runs on at the synced rate from where it is.
    const auto free = lfo.block (64, 0.0f, false);
    EXPECT_NEAR (free[0], locked[63] + increment, 1.0e-4f);
}

TEST (LfoEngine, SampleAndHoldDrawsOnTheFirstBlockAndHoldsPerCycle)
{
    Lfo lfo (48000.0, 512);
    lfo.set ("_wave", 7.0f);
    lfo.set ("_rate", 1.0f);   // 20 Hz: 2400 samples per cycle
    lfo.prepare();

    // Right after prepare the first block draws; only its last sample carries it.
    const auto first = lfo.block (500);
    for (int i = 0; i < 499; ++i)
        ASSERT_EQ (first[(size_t) i], 0.0f) << i;

    const float drawn = first[499];
    EXPECT_EQ (lfo.engine.heldValue, drawn);

    // No wrap before sample 2400: the value holds.
    for (int b = 1; b < 4; ++b)
        for (float v : lfo.block (500))
            ASSERT_EQ (v, drawn);

    // The fifth block ends 100 samples past the wrap; the new value starts
    // 100 samples into the block.
    const auto wrapped = lfo.block (500);
    for (size_t i = 0; i < wrapped.size(); ++i)
    {
        if (i < 99)
        {
            ASSERT_EQ (wrapped[i], drawn) << i;
        }
        else if (i > 101)
        {
            ASSERT_EQ (wrapped[i], lfo.engine.heldValue) << i;
        }
    }

    EXPECT_NE (lfo.engine.heldValue, drawn);

    // Separate LFOs draw from their own generators.
    Lfo other (48000.0, 512);
    other.set ("_wave", 7.0f);
    other.prepare();
    EXPECT_NE (other.block (500)[499], drawn);
}

TEST (LfoEngine, OutputChainOnARisingRamp)
{
    auto square = [] (float x) { return x * x; };

    const struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, float>> settings;
        std::function<float (float)> expected;
        float tolerance;
    } cases[] = {
        { "width 0", { { "_wid", 0.0f } }, [] (float) { return 0.5f; }, 0.0f },
        { "width 0.5", { { "_wid", 0.5f } }, [] (float x) { return x * 0.5f + 0.25f; }, 1.0e-6f },
        { "offset 1", { { "_offst", 1.0f } }, [] (float) { return 1.0f; }, 0.0f },
        { "offset 0.5", { { "_offst", 0.75f } }, [] (float x) { return juce::jmin (x + 0.5f, 1.0f); }, 1.0e-6f },
        { "offset -1", { { "_offst", 0.0f } }, [] (float) { return 0.0f; }, 0.0f },
        { "invert, square", { { "_inv", 1.0f }, { "_squ", 1.0f } }, [=] (float x) { return square (1.0f - x); }, 1.0e-6f },
        { "square, saturate", { { "_squ", 1.0f }, { "_sat", 1.0f } }, [=] (float x) { return std::tanh (2.0f * square (x)); }, 2.0e-3f },
    };

    Lfo plain;
    plain.set ("_wave", 3.0f);
    plain.set ("_rate", 1.0f);
    plain.prepare();
    const auto ramp = plain.block (512);

    for (const auto& c : cases)
    {
        Lfo lfo;
        lfo.set ("_wave", 3.0f);
        lfo.set ("_rate", 1.0f);
        for (const auto& [suffix, value] : c.settings)
            lfo.set (suffix, value);
        lfo.prepare();

        const auto shaped = lfo.block (512);
        for (size_t i = 0; i < shaped.size(); ++i)
            ASSERT_NEAR (shaped[i], c.expected (ramp[i]), c.tolerance) << c.name << " at " << i;
    }
}

TEST (LfoEngine, SmoothingTimeRunsFromThreeMillisecondsToSixHundred)
{
    const struct { double sampleRate; float smoothing, coefficient; } cases[] = {
        { 44100.0, 1.0f, 1.0f / (0.6f * 44100.0f) },
        { 44100.0, 0.001f, 1.0f / 132.3f },
        { 192000.0, 0.5f, 1.0f / ((0.125f * 0.597f + 0.003f) * 192000.0f) },
    };

    for (const auto& c : cases)
    {
        Lfo lfo (c.sampleRate);
        lfo.set ("_smth", c.smoothing);
        lfo.prepare();
        lfo.block (64);
        EXPECT_NEAR (lfo.engine.outputSmoother.coefRise, c.coefficient, c.coefficient * 1.0e-3f) << c.smoothing;
        EXPECT_EQ (lfo.engine.outputSmoother.coefFall, lfo.engine.outputSmoother.coefRise);
    }

    // Fully smoothed, the bell barely moves within one block.
    Lfo lfo;
    lfo.set ("_rate", 1.0f);
    lfo.set ("_smth", 1.0f);
    lfo.prepare();
    const auto samples = lfo.block (512);
    EXPECT_LT (samples.back(), 0.02f);
}

TEST (LfoEngine, JitterWobblesTheOutputWithinRange)
{
    Lfo steady, jittered;
    jittered.set ("_jit", 1.0f);
    steady.prepare();
    jittered.prepare();

    float largestDifference = 0.0f;

    for (int b = 0; b < 200; ++b)
    {
        const auto a = steady.block (512);
        const auto j = jittered.block (512);

        for (size_t i = 0; i < a.size(); ++i)
        {
            ASSERT_TRUE (j[i] >= 0.0f && j[i] <= 1.0f);
            largestDifference = juce::jmax (largestDifference, std::abs (a[i] - j[i]));
        }
    }

    EXPECT_GT (largestDifference, 0.05f);
}

// An LFO whose output nobody reads is only advanced; once read again it gives
// exactly what an LFO rendered all along gives, whatever its settings (those
// whose state follows the output are rendered while unread all the same).
TEST (LfoEngine, AnUnreadStretchLeavesTheLaterOutputExactlyAsIfRendered)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, float>> settings;
        bool playing;
    };

    const Case cases[] = {
        { "sine", { { "_rate", 0.9f } }, false },
        { "offset start, ramp wave", { { "_wave", 2.0f }, { "_ph", 0.37f }, { "_rate", 0.7f } }, false },
        { "output chain", { { "_wave", 5.0f }, { "_inv", 1.0f }, { "_squ", 1.0f }, { "_sat", 1.0f }, { "_wid", 0.6f } }, false },
        { "smoothed", { { "_rate", 0.8f }, { "_smth", 0.4f } }, false },
        { "synced, playing", { { "_sync", 1.0f }, { "_rate", 0.6f } }, true },
    };

    // Blocks of varied length, one longer than prepared (taken in pieces).
    const int lengths[] = { 64, 1, 333, 512, 700, 17, 256 };
    constexpr int prepared = 512;

    for (const auto& c : cases)
    {
        Lfo always (48000.0, 1024), sometimes (48000.0, 1024);
        for (auto* lfo : { &always, &sometimes })
        {
            lfo->spec.maximumBlockSize = prepared;
            for (const auto& [suffix, value] : c.settings)
                lfo->set (suffix, value);
            lfo->prepare();
        }

        float ppq = 0.0f;
        for (int round = 0; round < 6; ++round)
            for (int n : lengths)
            {
                // Unread for whole rounds, then read: the skipped stretches vary.
                const bool read = round % 3 == 2;
                sometimes.engine.setOutputRead (read);

                const auto expected = always.block (n, ppq, c.playing);
                const auto actual = sometimes.block (n, ppq, c.playing);
                ppq += (float) n / 24000.0f;

                if (read)
                    ASSERT_EQ (expected, actual) << c.name << ", round " << round << ", block of " << n;
            }
    }
}
