#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/PluginProcessor.h"
#include "dsp/InputGuard.h"
#include "common/AudioTestHelpers.h"
#include "common/EngineFixture.h"
#include "common/FxTypeRows.h"
#include "common/NoisePlayer.h"

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

// A sample that is no audio (NaN, an infinity, a magnitude beyond 1e6) enters
// the engine as silence, and a restart (reset, or a prepare with or without
// new settings) forgets everything audio left in the engine.
namespace
{
using namespace testhelpers::badSampleTiming;

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

void setPlain (QvkorvelAudioProcessor& p, const juce::String& id, float plain)
{
    auto& param = *p.getValueTreeState()->getParameter (id);
    param.setValueNotifyingHost (param.convertTo0to1 (plain));
}

// The FX types of the 16 units (none: the empty type everywhere), and
// whether the master equaliser and limiter run.
struct Settings
{
    const char* name;
    std::vector<int> unitTypes;
    bool equaliserAndLimiter = false;
};

// Two rows of types per pool, so that every type of it plays somewhere.
std::vector<Settings> settingsWith (const std::vector<int>& pool)
{
    return { { "defaults", {} },
             { "equaliser and limiter on", {}, true },
             { "first row of FX types", testhelpers::fxTypesInARow (pool, 0), true },
             { "second row of FX types", testhelpers::fxTypesInARow (pool, 16), true } };
}

void applySettings (QvkorvelAudioProcessor& p, const Settings& s)
{
    int unit = 0;

    for (auto* band : { "low", "mid", "high" })
        for (int u = 1; u <= 5 && unit < (int) s.unitTypes.size(); ++u)
            setPlain (p, juce::String (band) + "_unit" + juce::String (u) + "_fxtype", (float) s.unitTypes[(size_t) unit++]);

    if (unit < (int) s.unitTypes.size())
        setPlain (p, "master_fx_fxtype", (float) s.unitTypes[(size_t) unit]);

    if (s.equaliserAndLimiter)
    {
        setPlain (p, "eq_onoff", 1.0f);
        setPlain (p, "master_bandctrl_lim", 1.0f);
    }
}

// The plug-in's processor, offline (so FX type switches land on the same
// samples in two instances), fed block-numbered noise.
struct Player
{
    explicit Player (const Settings& s)
    {
        processor.enableAllBuses();
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.setNonRealtime (true);
        processor.prepareToPlay (sampleRate, blockSize);
        applySettings (processor, s);
    }

    QvkorvelAudioProcessor processor;
    testhelpers::NoisePlayer noise { processor, 3, blockSize };
};

void expectSameLevelAfterRecovery (Player& subject, Player& twin, const std::string& what)
{
    const auto levels = testhelpers::compareAfterRecovery (subject.noise, twin.noise, recoveryBlocks, measuredBlocks);
    EXPECT_TRUE (levels.finite) << what;
    EXPECT_GT (levels.twinSumOfSquares, 1.0) << what;
    EXPECT_NEAR (levels.levelDb, 0.0, 1.0) << what;
}
} // namespace

TEST (InputGuard, RefusesNonFiniteAndHugeSamplesOnly)
{
    struct Case { float in, out; };
    const Case cases[] = {
        { 0.0f, 0.0f }, { -0.5f, -0.5f }, { 30.0f, 30.0f }, { 1.0e6f, 1.0e6f }, { -1.0e6f, -1.0e6f },
        { std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::denorm_min() },
        { std::nextafter (1.0e6f, 2.0e6f), 0.0f }, { -3.0e6f, 0.0f }, { 1.0e30f, 0.0f },
        { std::numeric_limits<float>::max(), 0.0f }, { infinity, 0.0f }, { -infinity, 0.0f }, { notANumber, 0.0f }, { -notANumber, 0.0f },
    };

    // Each value at every position of an odd-length run, so the vector body and its tail both see it.
    constexpr int length = 19;

    for (const auto& c : cases)
    {
        for (int at = 0; at < length; ++at)
        {
            float data[length];
            std::fill (std::begin (data), std::end (data), 0.25f);
            data[at] = c.in;
            inputguard::zeroUnplayableSamples (data, length);

            for (int i = 0; i < length; ++i)
                ASSERT_EQ (data[i], i == at ? c.out : 0.25f) << "input " << c.in << " at " << at;
        }
    }
}

// One bad sample in the main input, at default settings and with an FX type
// in every unit: 50 ms later the output is within 1 dB of an instance that
// never saw it, over the next second.
TEST (UnplayableInput, OneBadMainSampleNeverSilencesThePlugIn)
{
    const float badValues[] = { 1.0e30f, -3.0e6f, notANumber, infinity, -infinity };

    for (const auto& settings : settingsWith (testhelpers::allFxTypes()))
    {
        Player subject (settings), twin (settings);

        subject.noise.run (switchBlocks);
        twin.noise.run (switchBlocks);
        int channel = 0;

        for (float bad : badValues)
        {
            subject.noise.run ([&] (auto& in) { in.setSample (channel, 123, bad); });
            twin.noise.run();
            expectSameLevelAfterRecovery (subject, twin, std::string (settings.name) + ", bad sample "
                                                             + std::to_string (bad) + " in channel " + std::to_string (channel));
            channel = 1 - channel;
        }
    }
}

// The sidechain reaches only the followers: one bad sample there leaves the
// follower that listens to it where the twin's is.
TEST (UnplayableInput, OneBadSidechainSampleLeavesTheFollowerAlone)
{
    for (float bad : { notANumber, infinity, -infinity, 1.0e30f })
    {
        Player subject ({ "defaults", {} }), twin ({ "defaults", {} });

        for (auto* p : { &subject, &twin })
            setPlain (p->processor, "env_unit1_sc", 1.0f);

        subject.noise.run (10);
        subject.noise.run ([&] (auto& in) { in.setSample (2, 200, bad); });
        subject.noise.run (9);
        twin.noise.run (20);

        for (auto* p : { &subject, &twin })
            p->processor.getEngine().publishToMessageThread();

        const auto follower = (float) subject.processor.ModSignalValues[4].getValue();
        const auto twinFollower = (float) twin.processor.ModSignalValues[4].getValue();
        EXPECT_GT (twinFollower, 0.01f);
        EXPECT_NEAR (follower, twinFollower, 1.0e-4f) << "bad sidechain sample " << bad;
    }
}

// Whatever a bad block left in the engine (fed here past the block entry),
// a restart at the same rate brings the sound back: the output matches an
// instance that went through the same restart without it. The engine's reset
// reaches a node through the node's own reset, which the node tests check;
// the prepares prepare the nodes afresh.
TEST (UnplayableInput, RestartAtTheSameRateForgetsAPoisonedEngine)
{
    using Restart = std::function<void (QvkorvelAudioProcessor&)>;
    struct Case { const char* name; Restart restart; bool withFxTypes; };
    const Case restarts[] = {
        { "releaseResources + prepareToPlay", [] (auto& p) { p.releaseResources(); p.prepareToPlay (sampleRate, blockSize); }, true },
        { "prepareToPlay with a smaller block", [] (auto& p) { p.prepareToPlay (sampleRate, blockSize / 2); }, true },
        { "engine prepare with the same spec", [] (auto& p) { p.getEngine().prepare (p.getPreparedSpec()); }, true },
        { "engine reset", [] (auto& p) { p.getEngine().reset(); }, false },
    };

    for (const auto& settings : settingsWith (testhelpers::allFxTypes()))
    {
        for (const auto& [name, restart, withFxTypes] : restarts)
        {
            if (! withFxTypes && ! settings.unitTypes.empty())
                continue;

            Player subject (settings), twin (settings);

            subject.noise.run (switchBlocks);
            twin.noise.run (switchBlocks);

            // Every state of the signal path takes a NaN.
            juce::AudioBuffer<float> poison (2, blockSize), sidechain (1, blockSize);
            testhelpers::fillNoise (poison, 0.5f);
            poison.setSample (0, 7, notANumber);
            poison.setSample (1, 9, notANumber);
            sidechain.clear();
            juce::dsp::AudioBlock<float> main (poison), side (sidechain);
            subject.processor.getEngine().renderBlock (main, side);

            restart (subject.processor);
            restart (twin.processor);
            expectSameLevelAfterRecovery (subject, twin, std::string (settings.name) + ", " + name);
        }
    }
}

// After a second of noise, a prepare at another rate (or a restart at the
// same one) leaves nothing behind: silence in gives exactly 0 out.
TEST (UnplayableInput, RestartAfterNoiseGivesExactSilence)
{
    for (double newRate : { 22050.0, 44100.0, 96000.0, sampleRate })
    {
        for (const auto& settings : settingsWith (testhelpers::allFxTypes()))
        {
            Player player (settings);
            player.noise.run (100);
            player.processor.releaseResources();
            player.processor.prepareToPlay (newRate, blockSize);
            EXPECT_EQ (player.noise.runSilence (20), 0.0f) << settings.name << ", new rate " << newRate;
        }
    }
}

// The engine on its own, as the processor prepares it.
TEST (UnplayableInput, EnginePreparedAtAnotherRateAfterNoiseGivesExactSilence)
{
    for (double newRate : { 22050.0, 44100.0, 96000.0 })
    {
        testhelpers::EngineFixture f;
        f.prepare (sampleRate, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize), sidechain (1, blockSize);
        sidechain.clear();

        for (int b = 0; b < 100; ++b)
        {
            testhelpers::fillNoise (buffer, 0.5f, b);
            juce::dsp::AudioBlock<float> main (buffer), side (sidechain);
            f.engine.renderBlock (main, side);
        }

        f.prepare (newRate, blockSize);
        float peak = 0.0f;

        for (int b = 0; b < 20; ++b)
            peak = juce::jmax (peak, f.run (blockSize, 0.0f).getMagnitude (0, blockSize));

        EXPECT_EQ (peak, 0.0f) << "new rate " << newRate;
    }
}
