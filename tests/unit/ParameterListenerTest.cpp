#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/ParameterLayout.h"
#include "core/PluginProcessor.h"
#include "core/ProcessorTimerId.h"
#include "engine/BandEngine.h"
#include "common/AudioTestHelpers.h"
#include "common/MessageLoop.h"

#include <thread>

namespace L = QvParamLayout;
using Kind = ListenerRoute::Kind;
using Target = EngineRoute::Target;

namespace
{
    // What a host learns from the plug-in: every parameter notification, in order.
    struct HostRecorder : juce::AudioProcessorListener
    {
        std::vector<std::pair<int, float>> changes;

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            changes.emplace_back (index, value);
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    };

    juce::RangedAudioParameter& parameter (QvkorvelAudioProcessor& p, const juce::String& id)
    {
        return *p.getValueTreeState()->getParameter (id);
    }

    // Sets a parameter the way a host or a control does, with notification.
    void setPlain (QvkorvelAudioProcessor& p, const juce::String& id, float plain)
    {
        auto& param = parameter (p, id);
        param.setValueNotifyingHost (param.convertTo0to1 (plain));
    }

    // The route the layout says each index must take: listener first, then engine.
    struct ExpectedRoute { Kind kind; int table; Target target; int group; int index; };

    ExpectedRoute expectedRouteOf (int index)
    {
        const auto engine = [] (Target t, int group = 0, int idx = 0) { return ExpectedRoute { Kind::engine, 0, t, group, idx }; };

        if (index < L::masterLim)
        {
            const int band = index / L::bandBlockSize;
            const int offset = index % L::bandBlockSize;

            // The engine's band list holds them too, but the listener never lets them through.
            if (offset == L::bandMuteOffset || offset == L::bandSoloOffset)
                return { Kind::muteSolo, 0, Target::bandControl, band, band * 2 + (offset == L::bandSoloOffset ? 1 : 0) };

            if (offset < L::firstUnitOffset)
                return engine (Target::bandControl, band, offset);

            const int unit = (offset - L::firstUnitOffset) / L::unitBlockSize;
            const int unitOffset = (offset - L::firstUnitOffset) % L::unitBlockSize;

            if (unitOffset >= L::unitFirstModSrcOffset)
            {
                // Sources are offsets 11-20 and depths 21-30; a table lists depths first.
                const int slot = unitOffset >= L::unitFirstModDepOffset ? unitOffset - L::unitFirstModDepOffset
                                                                         : 10 + unitOffset - L::unitFirstModSrcOffset;
                return { Kind::modSlot, band * 5 + unit, Target::none, 0, slot };
            }

            return engine (Target::bandUnit, band, unit);
        }

        if (index >= L::masterFxStart && index < L::masterFxStart + L::unitBlockSize)
        {
            const int unitOffset = index - L::masterFxStart;

            if (unitOffset >= L::unitFirstModSrcOffset)
            {
                const int slot = unitOffset >= L::unitFirstModDepOffset ? unitOffset - L::unitFirstModDepOffset
                                                                         : 10 + unitOffset - L::unitFirstModSrcOffset;
                return { Kind::modSlot, 15, Target::none, 0, slot };
            }

            return engine (Target::masterFxUnit);
        }

        switch (index)
        {
            case L::masterLim:  return engine (Target::masterLimiter);
            case L::masterMute: return engine (Target::masterIgnored);
            case L::masterByp:  return { Kind::globalBypass, 0, Target::masterIgnored, 0, 0 };
            case L::masterIn:   return engine (Target::masterIn);
            case L::masterPan:  return engine (Target::masterPan);
            case L::masterOut:  return engine (Target::masterOut);
            case L::xoverLowMid:  return engine (Target::crossoverLowMid);
            case L::xoverMidHigh: return engine (Target::crossoverMidHigh);
            case L::eqOnOff:    return engine (Target::eq, 0, 6);
            case L::modWindowSelect: return engine (Target::waveformSelect);
            case L::macroDispOnOff:  return engine (Target::none);
            default: break;
        }

        if (index >= L::eqLowFreq && index <= L::eqHighGain)
            return engine (Target::eq, 0, index - L::eqLowFreq);

        // LFO store positions: wave, rate, sync, ph, inv, offst, jit, squ, sat, wid, smth;
        // the table lists wave, rate, ph, offst, jit, sync, inv, squ, sat, wid, smth.
        if (index >= L::lfoStart && index < L::envStart)
        {
            const int storePosition[] = { 0, 1, 3, 5, 6, 2, 4, 7, 8, 9, 10 };
            return engine (Target::lfo, (index - L::lfoStart) / 11, storePosition[(index - L::lfoStart) % 11]);
        }

        if (index >= L::envStart && index < L::macroStart)
            return engine (Target::envelope, (index - L::envStart) / 10, (index - L::envStart) % 10);

        if (index >= L::macroStart && index < L::xoverModStart)
            return engine (Target::macro, 0, index - L::macroStart);

        return { Kind::dropped, 0, Target::none, 0, 0 };   // the crossover modulation IDs
    }
}

TEST (ParameterListener, EveryOneOfThe613IdsTakesTheRouteTheLayoutGivesIt)
{
    QvkorvelAudioProcessor processor;
    const auto& ids = processor.getParameterIds();
    ASSERT_EQ (ids.size(), L::numParameters);

    for (int index = 0; index < ids.size(); ++index)
    {
        const auto expected = expectedRouteOf (index);
        const auto listener = processor.findListenerRoute (ids[index]);
        const auto engine = processor.getEngine().findRoute (ids[index]);

        ASSERT_EQ (listener.kind, expected.kind) << ids[index];

        if (expected.kind == Kind::modSlot)
        {
            EXPECT_EQ (listener.table, expected.table) << ids[index];
            EXPECT_EQ (listener.index, expected.index) << ids[index];
            EXPECT_EQ (processor.modSlotTables[(size_t) listener.table].ids[listener.index], ids[index]);
        }
        else if (expected.kind == Kind::muteSolo)
        {
            EXPECT_EQ (listener.index, expected.index) << ids[index];
        }

        ASSERT_EQ (engine.target, expected.target) << ids[index];

        if (expected.kind == Kind::engine)
        {
            EXPECT_EQ (engine.group, expected.group) << ids[index];
            EXPECT_EQ (engine.index, expected.index) << ids[index];
        }
    }
}

TEST (ParameterListener, ChangesReachTheirModules)
{
    QvkorvelAudioProcessor processor;
    auto& engine = processor.getEngine();

    setPlain (processor, "xover_lowmid", 0.0f);
    EXPECT_NEAR (engine.crossoverLowMidHz.load(), 50.0f, 0.01f);
    setPlain (processor, "mod_wndwsel", 4.0f);
    EXPECT_EQ (engine.waveformSourceIndex.load(), 4);
    setPlain (processor, "eq_mid_gain", 0.8f);
    EXPECT_FLOAT_EQ (engine.getEqParamStore().midGain.load(), 0.8f);
    setPlain (processor, "master_bandctrl_lim", 1.0f);
    EXPECT_TRUE (engine.limiterOn.load());
    setPlain (processor, "lfo_unit3_offst", 1.0f);
    EXPECT_FLOAT_EQ (engine.getLfoParamStore (2).offset.load(), 1.0f);
    setPlain (processor, "lfo_unit4_wave", 5.0f);
    EXPECT_EQ (engine.getLfoParamStore (3).wave.load(), 5);
    setPlain (processor, "env_unit2_sc", 1.0f);
    EXPECT_TRUE (engine.getEnvParamStore (1).sidechain.load());
    EXPECT_FALSE (engine.getEnvParamStore (0).sidechain.load());
    setPlain (processor, "macro4", 0.3f);
    EXPECT_FLOAT_EQ (engine.getMacroParamStore().values[3].load(), 0.3f);

    // The master section takes its targets at the next block.
    setPlain (processor, "master_bandctrl_in", 1.0f);
    setPlain (processor, "master_bandctrl_pan", 0.25f);
    processor.prepareToPlay (44100.0, 64);
    juce::AudioBuffer<float> buffer (3, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_NEAR (engine.getMasterSection().getInTarget(), 6.309573f, 1.0e-4f);
    EXPECT_FLOAT_EQ (engine.getMasterSection().getPanRightTarget(), 0.5f);

    // A modulation ID of the high band's unit 2 reaches that table only.
    setPlain (processor, "high_unit2_modsrc31", 7.0f);
    setPlain (processor, "high_unit2_moddep31", 1.0f);

    for (int t = 0; t < QvkorvelAudioProcessor::numModSlotTables; ++t)
    {
        const bool isHighUnit2 = t == 2 * 5 + 1;
        EXPECT_EQ (processor.modSlotTables[(size_t) t].source[4].load(), isHighUnit2 ? 7 : 0) << t;
        EXPECT_EQ (processor.modSlotTables[(size_t) t].active[4].load(), isHighUnit2) << t;
    }

    // The crossover modulation IDs change no table and nothing in the engine.
    const auto lowMidBefore = engine.crossoverLowMidHz.load();

    for (auto* id : { "xover_lowmid_modsrc1", "xover_lowmid_moddep1", "xover_midhigh_modsrc2" })
        setPlain (processor, id, 1.0f);

    EXPECT_EQ (engine.crossoverLowMidHz.load(), lowMidBefore);

    for (auto& table : processor.modSlotTables)
        for (int k = 0; k < 10; ++k)
            if (&table != &processor.modSlotTables[11])
            {
                EXPECT_FALSE (table.active[(size_t) k].load());
            }
}

TEST (ParameterListener, MasterGainsAndPanThroughTheProcessorAtTheirExtremes)
{
    constexpr double rate = 48000.0;
    constexpr int block = 480;

    struct Case { const char* id; float plain; float left; float right; };
    const Case cases[] = {
        { "master_bandctrl_in", 0.0f, 0.158489f, 0.158489f },
        { "master_bandctrl_in", 1.0f, 6.309573f, 6.309573f },
        { "master_bandctrl_out", 0.0f, 0.158489f, 0.158489f },
        { "master_bandctrl_out", 1.0f, 6.309573f, 6.309573f },
        { "master_bandctrl_pan", 0.0f, 1.0f, 0.0f },
        { "master_bandctrl_pan", 1.0f, 0.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        QvkorvelAudioProcessor processor;
        processor.setPlayConfigDetails (3, 2, rate, block);
        processor.prepareToPlay (rate, block);

        const auto runConstant = [&]
        {
            juce::AudioBuffer<float> buffer (3, block);
            buffer.clear();
            juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 0.1f, block);
            juce::FloatVectorOperations::fill (buffer.getWritePointer (1), 0.1f, block);
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
            return buffer;
        };

        for (int i = 0; i < 100; ++i)
            runConstant();

        const auto reference = runConstant();
        setPlain (processor, c.id, c.plain);

        for (int i = 0; i < 20; ++i)
            runConstant();

        const auto out = runConstant();
        EXPECT_NEAR (out.getSample (0, 100) / reference.getSample (0, 100), c.left, 2.0e-3f) << c.id << " " << c.plain;
        EXPECT_NEAR (out.getSample (1, 100) / reference.getSample (1, 100), c.right, 2.0e-3f) << c.id << " " << c.plain;
    }
}

TEST (ParameterListener, GlobalBypassOutputEqualsInputBitForBit)
{
    QvkorvelAudioProcessor processor;
    processor.setPlayConfigDetails (3, 2, 44100.0, 512);
    processor.prepareToPlay (44100.0, 512);

    // Settings that would change the sound a lot if the engine's output got through.
    setPlain (processor, "master_bandctrl_in", 1.0f);
    setPlain (processor, "master_bandctrl_pan", 0.0f);
    setPlain (processor, "master_bandctrl_byp", 1.0f);
    EXPECT_EQ (processor.getEngine().findRoute ("master_bandctrl_byp").target, Target::masterIgnored);

    for (int block = 0; block < 8; ++block)
    {
        juce::AudioBuffer<float> input (3, 512);
        testhelpers::fillNoise (input, 0.9f, block + 1);
        juce::AudioBuffer<float> buffer (input);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (std::memcmp (buffer.getReadPointer (ch), input.getReadPointer (ch), sizeof (float) * 512), 0)
                << "block " << block << ", channel " << ch;
    }

    // Off again: the engine's output (here panned hard left) is what leaves.
    setPlain (processor, "master_bandctrl_byp", 0.0f);
    juce::AudioBuffer<float> buffer (3, 512);
    testhelpers::fillNoise (buffer, 0.5f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    processor.processBlock (buffer, midi);
    EXPECT_LT (buffer.getMagnitude (1, 256, 256), 1.0e-6f);
}

namespace
{
    struct MuteSoloCase
    {
        const char* name;
        std::vector<std::pair<const char*, float>> before;
        std::pair<const char*, float> action;
        std::vector<std::pair<const char*, float>> hostSees;   // before the action's own notification
        std::array<bool, 3> mutedAfter;
    };
}

TEST (ParameterListener, MuteSoloThroughTheStoreAsTheHostSeesIt)
{
    const MuteSoloCase cases[] = {
        { "solo mid while low soloed", { { "low_bandctrl_solo", 1.0f } }, { "mid_bandctrl_solo", 1.0f },
          { { "low_bandctrl_solo", 0.0f }, { "mid_bandctrl_mute", 0.0f }, { "low_bandctrl_mute", 1.0f }, { "high_bandctrl_mute", 1.0f } },
          { true, false, true } },
        { "unsolo mid afterwards", { { "low_bandctrl_solo", 1.0f }, { "mid_bandctrl_solo", 1.0f } }, { "mid_bandctrl_solo", 0.0f },
          { { "low_bandctrl_mute", 0.0f }, { "high_bandctrl_mute", 0.0f } }, { false, false, false } },
        { "muting a soloed band keeps the others muted", { { "high_bandctrl_solo", 1.0f } }, { "high_bandctrl_mute", 1.0f },
          { { "high_bandctrl_solo", 0.0f } }, { true, true, true } },
        { "plain mute", {}, { "mid_bandctrl_mute", 1.0f }, {}, { false, true, false } },
    };

    for (const auto& c : cases)
    {
        QvkorvelAudioProcessor processor;
        const auto& ids = processor.getParameterIds();

        for (auto [id, value] : c.before)
            setPlain (processor, id, value);

        // Until the message thread has set the knock-on mutes of the set-up.
        testhelpers::runMessageLoopUntil ([&]
        {
            for (int band = 0; band < 3; ++band)
                if ((parameter (processor, ids[L::bandStart (band) + L::bandMuteOffset]).getValue() > 0.5f)
                      != processor.getEngine().isBandMuted (band))
                    return false;
            return true;
        }, 3000);
        testhelpers::runMessageLoopFor (3 * parameterHandOffPollMs);

        HostRecorder host;
        processor.addListener (&host);
        setPlain (processor, c.action.first, c.action.second);

        // The engine follows at once; the host hears the change itself, and
        // nothing more until the message thread sends the knock-on changes
        // (never from inside the listener, where they could deadlock).
        for (int band = 0; band < 3; ++band)
            EXPECT_EQ (processor.getEngine().isBandMuted (band), c.mutedAfter[(size_t) band]) << c.name << ", band " << band;

        const std::vector<std::pair<int, float>> ownChange { { ids.indexOf (c.action.first), c.action.second } };
        EXPECT_EQ (host.changes, ownChange) << c.name;

        host.changes.clear();
        std::vector<std::pair<int, float>> expected;

        for (auto [id, value] : c.hostSees)
            expected.emplace_back (ids.indexOf (id), value);

        testhelpers::runMessageLoopUntil ([&] { return host.changes.size() >= expected.size(); }, 3000);
        testhelpers::runMessageLoopFor (3 * parameterHandOffPollMs);

        EXPECT_EQ (host.changes, expected) << c.name;

        for (int band = 0; band < 3; ++band)
        {
            EXPECT_EQ (processor.getEngine().isBandMuted (band), c.mutedAfter[(size_t) band]) << c.name << ", band " << band;

            // The parameters mirror the state.
            EXPECT_EQ (parameter (processor, ids[L::bandStart (band) + L::bandMuteOffset]).getValue() > 0.5f,
                       c.mutedAfter[(size_t) band]) << c.name << ", band " << band;
        }

        processor.removeListener (&host);
    }
}

TEST (ParameterListener, AnyPositiveValueIsOnAndZeroOrNegativeIsOff)
{
    struct Case { float value; bool muted; };
    const Case cases[] = { { 1.0f, true }, { 0.25f, true }, { 0.0f, false }, { 1.0e-6f, true }, { -1.0f, false } };

    QvkorvelAudioProcessor processor;

    for (const auto& c : cases)
    {
        // The store's callback hands the listener plain values; given directly
        // here so that the parameter's range cannot round them.
        processor.parameterChanged ("mid_bandctrl_mute", c.value);
        EXPECT_EQ (processor.getEngine().isBandMuted (1), c.muted) << c.value;
    }
}

TEST (ParameterListener, HostAutomationOnTheAudioThreadTakesTheSamePath)
{
    QvkorvelAudioProcessor processor;
    HostRecorder host;
    processor.addListener (&host);

    std::thread audio ([&] { setPlain (processor, "low_bandctrl_solo", 1.0f); });
    audio.join();

    EXPECT_TRUE (processor.getEngine().isBandMuted (1));
    EXPECT_TRUE (processor.getEngine().isBandMuted (2));
    EXPECT_FALSE (processor.getEngine().isBandMuted (0));

    // The mark and the knock-on changes wait for the message thread.
    EXPECT_EQ (processor.getPresetName(), "Preset");
    EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return processor.getPresetName() == "Preset*"; }, 3000));
    processor.removeListener (&host);
}

TEST (ParameterListener, ChangesMarkThePresetModifiedAfter300MsButNotDuringAnApply)
{
    QvkorvelAudioProcessor processor;
    EXPECT_FALSE (processor.isTimerRunning (presetModifiedTimer));   // construction pushes defaults unmarked

    processor.applyingPreset = true;
    setPlain (processor, "macro1", 0.7f);
    EXPECT_FALSE (processor.isTimerRunning (presetModifiedTimer));
    processor.applyingPreset = false;

    setPlain (processor, "macro1", 0.3f);
    EXPECT_TRUE (processor.isTimerRunning (presetModifiedTimer));
    EXPECT_EQ (processor.getTimerInterval (presetModifiedTimer), 300);
    EXPECT_EQ (processor.getPresetName(), "Preset");

    EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return processor.getPresetName() == "Preset*"; }, 3000));
    EXPECT_FALSE (processor.isTimerRunning (presetModifiedTimer));   // one-shot
}

TEST (ParameterListener, FxOrderIsStoredAndHandedOnOnlyWhenItIsAPermutation)
{
    QvkorvelAudioProcessor processor;
    processor.fxOrderChanged (1, { 3, 0, 1, 2, 4 });
    EXPECT_EQ (processor.getFxOrder (1), "3_0_1_2_4");
    processor.prepareToPlay (44100.0, 64);
    juce::AudioBuffer<float> buffer (3, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);   // the band takes the order at its next block
    EXPECT_EQ (processor.getEngine().getBand (1).getUnitOrder(), (std::array<int, 5> { 3, 0, 1, 2, 4 }));

    const QvParamBase::FxOrder bad[] = { { 9, 9, 9, 9, 9 }, { 0, 1, 2, 3, 3 }, { -1, 0, 1, 2, 3 } };

    for (const auto& order : bad)
    {
        processor.fxOrderChanged (1, order);
        EXPECT_EQ (processor.getFxOrder (1), "3_0_1_2_4");
        processor.processBlock (buffer, midi);
        EXPECT_EQ (processor.getEngine().getBand (1).getUnitOrder(), (std::array<int, 5> { 3, 0, 1, 2, 4 }));
    }

    processor.fxOrderChanged (3, { 4, 3, 2, 1, 0 });   // no such band: nothing changes
    EXPECT_EQ (processor.getFxOrder (2), "0_1_2_3_4");
}

#include "common/AllocationGuard.h"

// Host automation reaches the listener on the audio thread: every route, the
// mute/solo knock-on changes included, must get by without the heap.
TEST (ParameterListener, AudioThreadChangesNeverAllocate)
{
    QvkorvelAudioProcessor processor;
    const juce::StringArray ids { "master_bandctrl_in", "low_bandctrl_wid", "mid_unit2_knob3", "high_unit5_moddep52",
                                  "master_fx_slider", "lfo_unit2_rate", "env_unit1_atk", "macro3", "eq_low_gain",
                                  "xover_lowmid", "mod_wndwsel", "master_bandctrl_lim", "master_bandctrl_byp",
                                  "xover_midhigh_moddep1", "macrodisp_onoff", "mid_bandctrl_solo", "low_bandctrl_solo",
                                  "high_bandctrl_mute" };
    std::size_t allocations = 1;

    std::thread audio ([&]
    {
        const auto sweep = [&] (float value)
        {
            for (auto& id : ids)
                processor.parameterChanged (id, value);
        };

        sweep (1.0f);   // first use of each path outside the count
        sweep (0.0f);

        allocation::Guard guard;
        sweep (1.0f);
        sweep (0.0f);
        allocations = guard.count();
    });

    audio.join();
    EXPECT_EQ (allocations, 0u);
}

// Solo as the listener turns it into band mutes, heard at the output: a low
// tone survives a low solo and disappears under a high solo.
TEST (ParameterListener, SoloedBandIsTheOnlyOneHeard)
{
    constexpr double rate = 48000.0;
    constexpr int block = 480;

    struct Case { const char* soloId; bool toneHeard; };
    const Case cases[] = { { "low_bandctrl_solo", true }, { "high_bandctrl_solo", false }, { "mid_bandctrl_solo", false } };

    for (const auto& c : cases)
    {
        QvkorvelAudioProcessor processor;
        processor.setRateAndBufferSizeDetails (rate, block);
        processor.prepareToPlay (rate, block);
        setPlain (processor, c.soloId, 1.0f);

        float peak = 0.0f;

        for (int b = 0; b < 100; ++b)
        {
            juce::AudioBuffer<float> buffer (3, block);
            testhelpers::fillSine (buffer, 60.0, rate, 0.5f, b * block);
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);

            if (b >= 90)
                peak = juce::jmax (peak, buffer.getMagnitude (0, 0, block));
        }

        if (c.toneHeard)
            EXPECT_GT (peak, 0.4f) << c.soloId;
        else
            EXPECT_LT (peak, 0.05f) << c.soloId;   // what a 60 Hz tone leaks past the crossover slopes
    }
}

TEST (ParameterListener, DisplayValuesReachTheEditorsValuesOnTheMessageThread)
{
    QvkorvelAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 480);
    processor.prepareToPlay (48000.0, 480);
    setPlain (processor, "macro2", 0.6f);

    juce::AudioBuffer<float> buffer (3, 480);

    for (int b = 0; b < 50; ++b)
    {
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    // Nothing is written from the audio side: the values change only once the message loop runs.
    EXPECT_EQ ((double) processor.ModSignalValues[7].getValue(), 0.0);
    EXPECT_TRUE (testhelpers::runMessageLoopUntil ([&] { return std::abs ((double) processor.ModSignalValues[7].getValue() - 0.6) < 1.0e-3; }, 3000));
}
