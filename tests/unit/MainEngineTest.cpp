#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/ClickMeasure.h"
#include "common/EngineFixture.h"
#include "engine/BandEngine.h"
#include "engine/MeterCapture.h"
#include "engine/ModDisplayFeed.h"

using testhelpers::EngineFixture;
using Target = EngineRoute::Target;

TEST (MainEngineRouting, MasterAndSelectorValuesReachTheirStores)
{
    EngineFixture f;
    auto& e = f.engine;

    e.setParameterById ("xover_lowmid", 0.0f);
    EXPECT_NEAR (e.crossoverLowMidHz.load(), 50.0f, 1.0e-3f);
    e.setParameterById ("xover_lowmid", 1.0f);
    EXPECT_NEAR (e.crossoverLowMidHz.load(), 1300.0f, 1.0e-2f);
    e.setParameterById ("xover_lowmid", 0.5f);
    EXPECT_NEAR (e.crossoverLowMidHz.load(), 254.95f, 1.0e-2f);
    e.setParameterById ("xover_midhigh", 0.0f);
    EXPECT_NEAR (e.crossoverMidHighHz.load(), 1400.0f, 1.0e-2f);
    e.setParameterById ("xover_midhigh", 1.0f);
    EXPECT_NEAR (e.crossoverMidHighHz.load(), 14000.0f, 0.1f);
    e.setParameterById ("xover_midhigh", 0.5f);
    EXPECT_NEAR (e.crossoverMidHighHz.load(), 4427.19f, 1.0e-1f);

    e.setParameterById ("mod_wndwsel", 3.7f);
    EXPECT_EQ (e.waveformSourceIndex.load(), 3);

    // A crossover modulation ID is a prefix sibling of "xover_lowmid" and reaches nothing.
    e.setParameterById ("xover_lowmid_modsrc1", 1.0f);
    EXPECT_NEAR (e.crossoverLowMidHz.load(), 254.95f, 1.0e-2f);
}

TEST (MainEngineRouting, LimiterSwitchFlagsLatencyAndResetOnce)
{
    EngineFixture f;
    f.prepare (48000.0, 64);
    auto& e = f.engine;
    e.latencyChanged = false;

    e.setParameterById ("master_bandctrl_lim", 1.0f);
    EXPECT_TRUE (e.limiterOn.load());
    EXPECT_TRUE (e.latencyChanged.exchange (false));
    EXPECT_FALSE (e.limiterResetRequest.load());

    e.setParameterById ("master_bandctrl_lim", 0.0f);
    EXPECT_FALSE (e.limiterOn.load());
    EXPECT_TRUE (e.latencyChanged.exchange (false));
    EXPECT_TRUE (e.limiterResetRequest.load());

    f.run (64, 0.1f);
    EXPECT_FALSE (e.limiterResetRequest.load());
}

// Under a full-scale 100 Hz sine (about 1.06 at the limiter after the empty
// units): switched on, the limiter's output starts with its silent look-ahead
// and then the delayed signal; switched off, the undelayed signal returns.
// Figures at 48 kHz: a one-sample switch steps by 0.25 (on, into the silent
// look-ahead) and 0.47 (off); the crossfade keeps every step within 0.014 and
// 0.016, against the sine's own 0.014.
// Once faded, the output is exactly the limiter switched on at that sample
// (or the signal without it), and the latency flag follows the switch at once.
TEST (MainEngine, LimiterSwitchCrossfadesWithoutAClick)
{
    constexpr int length = 24576, blockSize = 512, switchOn = 5120, switchOff = 15872;
    constexpr int fade = 240, lookAhead = 48;
    juce::AudioBuffer<float> input (2, length);
    clicktest::fillSine (input);

    auto render = [&] (int onAt, int offAt)
    {
        EngineFixture f;
        f.prepare (clicktest::rate, blockSize);
        auto output = input;
        juce::AudioBuffer<float> sidechain (1, blockSize);
        sidechain.clear();
        clicktest::runInBlocks (output, blockSize,
                                [&] (juce::dsp::AudioBlock<float>& block)
                                {
                                    juce::dsp::AudioBlock<float> side (sidechain);
                                    auto sideBlock = side.getSubBlock (0, block.getNumSamples());
                                    f.engine.renderBlock (block, sideBlock);
                                },
                                [&] (int start)
                                {
                                    if (start == onAt || start == offAt)
                                    {
                                        f.engine.latencyChanged = false;
                                        f.engine.setParameterById ("master_bandctrl_lim", start == onAt ? 1.0f : 0.0f);
                                        EXPECT_TRUE (f.engine.latencyChanged.load());
                                    }
                                });
        return output;
    };

    const auto unlimited = render (-1, -1);
    const auto toggled = render (switchOn, switchOff);

    // The limiter switched on at switchOn without a fade, fed the same signal.
    QvLimiter reference;
    reference.setLimiterThresholdDb (QvKORVEL_MainEngine::limiterThresholdDb); // the engine's was set at construction
    reference.prepare ({ clicktest::rate, (juce::uint32) length, 2 });
    reference.setLimiterThresholdDb (QvKORVEL_MainEngine::limiterThresholdDb);
    auto limited = unlimited;
    juce::dsp::AudioBlock<float> limitedBlock (limited);
    auto fromSwitch = limitedBlock.getSubBlock (switchOn);
    reference.process (juce::dsp::ProcessContextReplacing<float> (fromSwitch), length - switchOn);

    for (int ch = 0; ch < 2; ++ch)
    {
        for (int i = switchOn + lookAhead + fade - 1; i < switchOff; ++i)
            ASSERT_EQ (toggled.getSample (ch, i), limited.getSample (ch, i)) << i;

        for (int i = switchOff + fade - 1; i < length; ++i)
            ASSERT_EQ (toggled.getSample (ch, i), unlimited.getSample (ch, i)) << i;
    }

    const float steady = clicktest::largestStep (unlimited, 1, length);
    const float hardOn = std::abs (unlimited.getSample (0, switchOn - 1));
    const float hardOff = clicktest::hardSwitchStep (toggled, unlimited, switchOff);
    const float fadedOn = clicktest::largestStep (toggled, switchOn - 1, switchOn + lookAhead + 2 * fade);
    const float fadedOff = clicktest::largestStep (toggled, switchOff - 1, switchOff + 2 * fade);
    RecordProperty ("limiterOnStep", juce::String (fadedOn, 4).toStdString());
    RecordProperty ("limiterOffStep", juce::String (fadedOff, 4).toStdString());
    RecordProperty ("limiterOnOneSampleStep", juce::String (hardOn, 4).toStdString());
    RecordProperty ("limiterOffOneSampleStep", juce::String (hardOff, 4).toStdString());
    RecordProperty ("limiterSteadyStep", juce::String (steady, 4).toStdString());

    EXPECT_GT (hardOn, steady + clicktest::clickMargin);
    EXPECT_GT (hardOff, steady + clicktest::clickMargin);
    EXPECT_LT (fadedOn, steady + clicktest::clickMargin) << "one-sample step " << hardOn << ", steady " << steady;
    EXPECT_LT (fadedOff, steady + clicktest::clickMargin) << "one-sample step " << hardOff << ", steady " << steady;
}

TEST (MainEngine, MasterGainsAndPanAtTheirExtremes)
{
    struct Case { const char* id; float value; float left; float right; };
    const Case cases[] = {
        { "master_bandctrl_in", 0.0f, 0.158489f, 0.158489f },
        { "master_bandctrl_in", 1.0f, 6.309573f, 6.309573f },
        { "master_bandctrl_out", 0.0f, 0.158489f, 0.158489f },
        { "master_bandctrl_out", 1.0f, 6.309573f, 6.309573f },
        { "master_bandctrl_pan", 0.0f, 1.0f, 0.0f },
        { "master_bandctrl_pan", 1.0f, 0.0f, 1.0f },
        { "master_bandctrl_pan", 0.25f, 1.0f, 0.5f },
        { "master_bandctrl_mute", 1.0f, 1.0f, 1.0f },   // the master mute does nothing
    };

    for (const auto& c : cases)
    {
        EngineFixture f;
        f.prepare (48000.0, 256);
        f.settle (256, 0.25f);
        const auto reference = f.run (256, 0.25f);

        f.engine.setParameterById (c.id, c.value);
        f.run (256, 0.25f);
        const auto out = f.run (256, 0.25f);

        EXPECT_NEAR (out.getSample (0, 100) / reference.getSample (0, 100), c.left, 1.0e-3f) << c.id << " " << c.value;
        EXPECT_NEAR (out.getSample (1, 100) / reference.getSample (1, 100), c.right, 1.0e-3f) << c.id << " " << c.value;
    }
}

TEST (MainEngine, FxOrderIsTakenOnlyWhenItIsAPermutation)
{
    EngineFixture f;
    f.prepare (48000.0, 64);
    auto& e = f.engine;
    const std::array<int, 5> identity { 0, 1, 2, 3, 4 };
    const std::array<int, 5> reversed { 4, 3, 2, 1, 0 };

    e.setBandFxOrder (1, reversed);
    f.run (64, 0.1f);   // taken over at the next block
    EXPECT_EQ (e.getBand (1).getUnitOrder(), reversed);
    EXPECT_EQ (e.getBand (0).getUnitOrder(), identity);

    const std::array<std::array<int, 5>, 5> rejected {{ { 9, 9, 9, 9, 9 }, { 0, 1, 2, 3, 3 },
                                                        { -1, 0, 1, 2, 3 }, { 0, 1, 2, 3, 5 },
                                                        { 0, 0, 0, 0, 0 } }};

    for (const auto& order : rejected)
    {
        e.setBandFxOrder (1, order);
        f.run (64, 0.1f);
        EXPECT_EQ (e.getBand (1).getUnitOrder(), reversed);
    }

    e.setBandFxOrder (3, reversed);   // no such band
    e.setBandFxOrder (-1, reversed);
    f.run (64, 0.1f);
    EXPECT_EQ (e.getBand (2).getUnitOrder(), identity);
}

TEST (MainEngine, BandMeterCopiesReachTheSixMetersOnTheMessageThread)
{
    EngineFixture f;
    f.prepare (48000.0, 128);
    f.engine.setBandMutes (false, false, false);

    // Nothing is pushed before a block has been copied.
    f.engine.publishToMessageThread();
    EXPECT_EQ (f.meters[0].pushes, 0);

    f.settle (100, 0.25f);
    f.engine.publishToMessageThread();
    f.run (100, 0.25f);
    f.run (80, 0.25f);   // the newer block joins the unread copy
    f.engine.publishToMessageThread();

    for (auto& meter : f.meters)
    {
        EXPECT_EQ (meter.pushes, 2);
        EXPECT_EQ (meter.last.size(), 180u);
    }

    // Each band's meters get that band's own signal; on a settled constant
    // it is all in the low band.
    EXPECT_FLOAT_EQ (f.meters[0].last[79], f.meters[1].last[79]);
    EXPECT_NEAR (f.meters[0].last[79], 0.25f, 0.025f);   // the band's five empty units add a little gain

    for (int meter = 2; meter < 6; ++meter)
        EXPECT_NEAR (f.meters[(size_t) meter].last[79], 0.0f, 1.0e-3f) << meter;

    f.engine.publishToMessageThread();   // no new block, no new push
    EXPECT_EQ (f.meters[0].pushes, 2);
}

TEST (MainEngine, MonoEngineFeedsEachMeterPairOneSignal)
{
    EngineFixture f;
    f.prepare (48000.0, 128, 1);
    f.run (64, 0.5f, 1);
    f.engine.publishToMessageThread();

    for (int pair = 0; pair < 3; ++pair)
    {
        EXPECT_EQ (f.meters[(size_t) pair * 2].last, f.meters[(size_t) pair * 2 + 1].last) << pair;
        EXPECT_EQ (f.meters[(size_t) pair * 2].last.size(), 64u);
    }
}

TEST (ModDisplayFeed, UpdatesEveryFortyMillisecondsOfAudioAndValueZeroAlwaysMoves)
{
    EXPECT_EQ (ModDisplayFeed::periodForSampleRate (44100.0), 1763);
    EXPECT_EQ (ModDisplayFeed::periodForSampleRate (48000.0), 1919);

    ModDisplayFeed feed;
    feed.prepare (48000.0);

    constexpr int blockSize = 480;
    juce::AudioBuffer<float> signals (10, blockSize);

    for (int ch = 0; ch < 10; ++ch)
        juce::FloatVectorOperations::fill (signals.getWritePointer (ch), 0.1f * (float) ch + 0.05f, blockSize);

    signals.setSample (3, 17, 0.9f);   // the block maximum is what shows

    std::array<juce::Value, 10> values;

    for (auto& v : values)
        v = -1.0;

    std::vector<int> updatedBlocks;
    double lastValueZero = -1.0;

    for (int block = 0; block < 13; ++block)
    {
        feed.process (juce::dsp::AudioBlock<float> (signals), blockSize);
        feed.publish (values.data());

        if ((double) values[0].getValue() != lastValueZero)
        {
            updatedBlocks.push_back (block);
            lastValueZero = values[0].getValue();
        }
    }

    // The first block, then every fourth: 1919 samples are four 480-sample blocks.
    EXPECT_EQ (updatedBlocks, (std::vector<int> { 0, 4, 8, 12 }));

    EXPECT_NEAR ((double) values[0].getValue(), 0.05, 1.0e-6);
    EXPECT_LE ((double) values[0].getValue(), 0.05);
    EXPECT_NEAR ((double) values[3].getValue(), 0.9, 1.0e-6);
    EXPECT_NEAR ((double) values[9].getValue(), 0.95, 1.0e-6);
}

TEST (MainEngine, WaveformFeedIsFedFromTheSelectedChannelAndToldOnceWhenLeft)
{
    EngineFixture f;
    f.prepare (48000.0, 256);

    f.engine.setParameterById ("mod_wndwsel", 2.0f);
    f.run (256, 0.1f);
    EXPECT_EQ (f.waveformFeed.numPointsReady(), 0) << "an inactive feed takes nothing";

    f.waveformFeed.setActive (true);
    f.run (256, 0.1f);
    EXPECT_EQ (f.waveformFeed.numPointsReady(), 2);

    f.engine.setParameterById ("mod_wndwsel", 6.0f);
    f.run (256, 0.1f);
    EXPECT_EQ (f.waveformFeed.numPointsReady(), 2);
    EXPECT_TRUE (f.waveformFeed.takeSignalStopped());
    f.run (256, 0.1f);
    EXPECT_FALSE (f.waveformFeed.takeSignalStopped());
}

TEST (MainEngine, MutedBandsAreSilent)
{
    EngineFixture f;
    f.prepare (48000.0, 256);
    f.engine.setBandMutes (true, true, true);

    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (f.engine.isBandMuted (i));

    f.run (256, 0.5f);
    const auto out = f.run (256, 0.5f);
    EXPECT_EQ (out.getMagnitude (0, 256), 0.0f);

    f.engine.setBandMutes (false, false, false);
    f.settle (256, 0.5f);
    EXPECT_GT (f.run (256, 0.5f).getSample (0, 255), 0.4f);
}

TEST (MainEngine, ServesAnyBlockSizeAndRateWithFiniteOutput)
{
    for (double rate : { 22050.0, 44100.0, 96000.0, 192000.0 })
    {
        EngineFixture f;
        f.prepare (rate, 4096);

        for (int n : { 1, 7, 64, 4096 })
        {
            const auto out = f.run (n, 0.3f);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    ASSERT_TRUE (std::isfinite (out.getSample (ch, i))) << rate << " " << n;
        }
    }
}

TEST (MainEngine, DisplayValuesFollowTheSourcesEveryFortyMillisecondsOfAudio)
{
    EngineFixture f;
    f.prepare (48000.0, 480);
    f.engine.setParameterById ("macro1", 0.7f);
    f.engine.setParameterById ("macro4", 0.2f);

    std::vector<int> updatedBlocks;
    auto lastValueZero = f.displayValues[0].getValue();

    for (int block = 0; block < 13; ++block)
    {
        f.run (480, 0.1f);
        f.engine.publishToMessageThread();

        if (f.displayValues[0].getValue() != lastValueZero)
        {
            updatedBlocks.push_back (block);
            lastValueZero = f.displayValues[0].getValue();
        }
    }

    // 1919 samples at 48 kHz: the first block, then every fourth.
    EXPECT_EQ (updatedBlocks, (std::vector<int> { 0, 4, 8, 12 }));
    EXPECT_NEAR ((double) f.displayValues[6].getValue(), 0.7, 1.0e-3);   // macro 1 is channel 6
    EXPECT_NEAR ((double) f.displayValues[9].getValue(), 0.2, 1.0e-3);
}

namespace
{
    struct ScriptedPlayHead : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setIsPlaying (playing);
            info.setPpqPosition (ppq);
            info.setBpm (bpm);
            return info;
        }

        bool playing = false;
        double ppq = 0.0;
        double bpm = 120.0;
    };
}

TEST (MainEngine, TransportPositionIsPublishedWhilePlayingAndMinusOneWhileStopped)
{
    EngineFixture f;
    f.prepare (48000.0, 64);

    f.run (64, 0.1f);   // no play head: the position keeps its last value
    EXPECT_EQ (f.engine.transportPositionPpq.load(), 0.0f);

    ScriptedPlayHead head;
    f.engine.setPlayHead (&head);

    struct Step { bool playing; double ppq; double bpm; float expected; };
    const Step steps[] = { { false, 3.0, 120.0, -1.0f }, { true, 3.5, 140.0, 3.5f },
                           { true, 4.0, 0.0, 4.0f }, { false, 4.0, 140.0, -1.0f } };

    for (const auto& s : steps)
    {
        head.playing = s.playing;
        head.ppq = s.ppq;
        head.bpm = s.bpm;
        const auto out = f.run (64, 0.1f);
        EXPECT_EQ (f.engine.transportPositionPpq.load(), s.expected) << s.ppq;
        EXPECT_TRUE (std::isfinite (out.getSample (0, 63)));
    }

    f.engine.setPlayHead (nullptr);
}

#include <thread>

// The audio thread keeps writing while the message thread reads: every copy a
// meter receives is made of whole blocks, never of a block half written.
TEST (BandMeterFeed, ReaderNeverSeesAHalfWrittenBlock)
{
    BandMeterFeed feed;
    feed.prepare (2, 128);
    testhelpers::RecordingMeters meters;

    std::array<juce::AudioBuffer<float>, 3> bands;

    for (auto& band : bands)
        band.setSize (2, 128);

    std::atomic<bool> done { false };
    std::atomic<int> checkedPushes { 0 };

    std::thread audio ([&]
    {
        // Runs until the reader has seen plenty of copies (bounded, should it never get one).
        for (int block = 1; block <= 5000000 && checkedPushes.load() < 3000; ++block)
        {
            // Block k: every sample holds k, and the block is 1 + k % 128 samples long.
            for (auto& band : bands)
                band.clear();

            const int n = 1 + block % 128;

            for (int b = 0; b < 3; ++b)
                for (int ch = 0; ch < 2; ++ch)
                    juce::FloatVectorOperations::fill (bands[(size_t) b].getWritePointer (ch), (float) block, n);

            feed.capture ({ &bands[0], &bands[1], &bands[2] }, 2, n);
        }

        done = true;
    });

    bool consistent = true;

    while (! done.load() && consistent)
    {
        const int pushesBefore = meters[0].pushes;
        feed.pushToMeters (meters);

        if (meters[0].pushes == pushesBefore)
            continue;

        // The writer fills the six channels one after the other, so a copy taken
        // mid-write would differ between meters: every meter must get the same
        // whole blocks, each sample holding a block's marker.
        const auto& first = meters[0].last;
        consistent = consistent && ! first.empty() && first.size() <= (size_t) MeterCapture::meterCapacity;

        for (auto& meter : meters)
            consistent = consistent && meter.last == first;

        consistent = consistent && std::all_of (first.begin(), first.end(),
                                                [] (float x) { return x >= 1.0f && x == std::floor (x); });

        ++checkedPushes;
    }

    audio.join();
    EXPECT_TRUE (consistent);
    EXPECT_GT (checkedPushes.load(), 0);
}

// A prepare with the same spec is a restart: it forgets the audio, and a
// ramp under way lands where its control stands, as in an engine that had
// the value before its first prepare.
TEST (MainEngine, PreparingAgainWithTheSameSpecForgetsTheAudioAndLandsRunningRamps)
{
    EngineFixture restarted, fresh;

    restarted.prepare (48000.0, 32);
    restarted.settle (32, 0.2f);
    restarted.engine.setParameterById ("master_bandctrl_out", 1.0f);
    restarted.run (32, 0.2f);   // the 72-sample ramp is under way
    restarted.prepare (48000.0, 32);

    fresh.engine.setParameterById ("master_bandctrl_out", 1.0f);
    fresh.prepare (48000.0, 32);

    for (int block = 0; block < 3; ++block)
    {
        const auto a = restarted.run (32, 0.2f);
        const auto b = fresh.run (32, 0.2f);

        for (int i = 0; i < 32; ++i)
            ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << block << ", " << i;
    }
}

// A host tempo that is not a number must not reach the synced LFOs and the
// units: the last good tempo stays, as for a tempo of 0.
TEST (MainEngine, NonFiniteHostTempoIsIgnored)
{
    for (const double badTempo : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity() })
    {
        EngineFixture f;
        f.prepare (48000.0, 480);
        f.engine.setParameterById ("lfo_unit1_sync", 1.0f);
        f.engine.setParameterById ("lfo_unit1_wave", 3.0f);   // "Up": the output is the phase
        f.engine.setParameterById ("lfo_unit1_rate", 0.5f);
        f.engine.setParameterById ("lfo_unit1_offst", 0.5f);
        f.engine.setParameterById ("lfo_unit1_wid", 1.0f);

        ScriptedPlayHead head;
        head.playing = true;
        f.engine.setPlayHead (&head);

        for (int block = 0; block < 40; ++block)
        {
            head.ppq = 0.03 * block;
            head.bpm = block < 3 ? 120.0 : badTempo;
            const auto out = f.run (480, 0.2f);
            f.engine.publishToMessageThread();

            ASSERT_TRUE (std::isfinite (out.getSample (0, 479)) && std::isfinite (out.getSample (1, 479))) << badTempo;

            // Still locked at 120 bpm ("1/2T", 1.5 Hz x 1.0001): the block's
            // largest phase is its last one.
            if (block >= 4 && block % 4 == 0)
            {
                const double rate = 1.5 * 1.0001;
                const double lastPhase = std::fmod (head.ppq * 0.5 * rate, 1.0) + 479.0 * rate / 48000.0;
                EXPECT_NEAR ((double) f.displayValues[0].getValue(), lastPhase, 2.0e-3) << badTempo << ", block " << block;
            }
        }

        f.engine.setPlayHead (nullptr);
    }
}

// With no display open an LFO that no slot selects is not rendered. Routing it
// to a unit's mix mid-stream, and taking the route away again, must sound
// exactly as with the display open (every LFO rendered all along), from the
// block the route appears in.
TEST (MainEngine, AnLfoRoutedAfterRunningUnreadSoundsAsIfRenderedAllAlong)
{
    EngineFixture rendered, skipping;
    skipping.engine.setModDisplayOpen (false);
    constexpr int mixSlot = 2 * 4;   // control 5 (mix), slot 1

    for (auto* f : { &rendered, &skipping })
    {
        f->prepare (48000.0, 256);
        f->engine.setParameterById ("lfo_unit1_rate", 0.85f);
        f->engine.setParameterById ("lfo_unit1_ph", 0.2f);
        f->engine.setParameterById ("lfo_unit1_wid", 1.0f);
    }

    const int lengths[] = { 256, 1, 100, 37, 256 };
    int blockCount = 0;

    for (int round = 0; round < 12; ++round)
        for (int n : lengths)
        {
            const bool routed = round >= 4 && round < 8;
            for (auto* f : { &rendered, &skipping })
            {
                f->slotTables[0].setModSlotParamAt (ModSlotTable::numSlots + mixSlot, routed ? 1.0f : 0.0f);   // LFO 1
                f->slotTables[0].setModSlotParamAt (mixSlot, 0.6f);
            }

            const auto expected = rendered.run (n, 0.25f);
            const auto actual = skipping.run (n, 0.25f);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (expected.getSample (ch, i), actual.getSample (ch, i))
                        << "block " << blockCount << ", channel " << ch << ", sample " << i;
            ++blockCount;
        }
}
