/*
 * Unit tests for the audio processor's block entry point, checking what it adds on top of its
 * engine. A twin processor with the same setup is fed the same input through its engine directly,
 * in prepared-size pieces with channels 0–1 as the main input and channel 2 as the sidechain. The
 * tests then expect the real output to be that engine output times 0.98, clipped to ±30. They also
 * cover the preset fade, a mono main input, long, empty and tiny blocks, bus layouts, fixed
 * answers, how prepare clamps rate and block size, a prepare with no usable rate, and global
 * bypass.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/PluginProcessor.h"
#include "common/AudioTestHelpers.h"

#include <climits>
#include <limits>

namespace
{
    struct BlockEntryTest : ::testing::Test
    {
        static constexpr double sampleRate = 48000.0;
        static constexpr int blockSize = 256;

        // Both processors must get the same input history. Each test therefore calls run and
        // engineOnly together, so the two engines stay in the same state and their outputs can be
        // compared sample by sample.
        QvkorvelAudioProcessor processor;
        // An identical twin whose engine is run directly: what the engine alone
        // makes of a block, so the block entry's own steps can be checked on top.
        QvkorvelAudioProcessor twin;
        // Stays empty; it is only passed to processBlock, and the processor reports that it
        // accepts no MIDI.
        juce::MidiBuffer midi;

        void SetUp() override
        {
            for (auto* p : { &processor, &twin })
            {
                // Set on the processor's base class first, so the processor's own details agree
                // with the spec that prepareToPlay then builds.
                p->setRateAndBufferSizeDetails (sampleRate, blockSize);
                p->prepareToPlay (sampleRate, blockSize);
            }
        }

        // Runs one block of three input channels (stereo main + sidechain).
        juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input)
        {
            // The input is copied because processBlock works in place, and callers reuse the same
            // input for the twin.
            juce::AudioBuffer<float> buffer (input);
            processor.processBlock (buffer, midi);
            return buffer;
        }

        // The twin engine's output for the same input, in prepared-size pieces.
        juce::AudioBuffer<float> engineOnly (const juce::AudioBuffer<float>& input)
        {
            juce::AudioBuffer<float> buffer (input);

            for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
            {
                // The last piece may be short: for 5 * 256 + 17 = 1297 samples, this gives five
                // pieces of 256 and one of 17.
                const auto n = (size_t) juce::jmin (blockSize, buffer.getNumSamples() - start);
                juce::dsp::AudioBlock<float> all (buffer);
                auto main = all.getSubsetChannelBlock (0, 2).getSubBlock ((size_t) start, n);
                auto side = all.getSubsetChannelBlock (2, 1).getSubBlock ((size_t) start, n);
                // Each piece goes straight to the engine, with none of the processor's gain,
                // clipping, fade, bypass or input cleaning applied.
                twin.getEngine().renderBlock (main, side);
            }

            return buffer;
        }
    };
}

TEST_F (BlockEntryTest, OutputIsEngineOutputTimesFixedFactorAndClipped)
{
    // The large values push 0.98 times the engine output past ±30, so the clip is exercised in
    // both directions.
    const float inputs[] = { 0.5f, -0.25f, 100.0f, -45.0f, 30.0f };

    for (auto in : inputs)
    {
        juce::AudioBuffer<float> input (3, blockSize);
        input.clear();

        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (input.getWritePointer (ch), in, blockSize);

        const auto out = run (input);
        const auto engineOut = engineOnly (input);

        for (int ch = 0; ch < 2; ++ch)
            for (int i : { 0, blockSize / 2, blockSize - 1 })
                EXPECT_FLOAT_EQ (out.getSample (ch, i), juce::jlimit (-30.0f, 30.0f, engineOut.getSample (ch, i) * 0.98f))
                    << "input " << in << ", sample " << i;
    }

    // Loud input really is clipped at the limit.
    juce::AudioBuffer<float> loud (3, blockSize);
    loud.clear();

    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (loud.getWritePointer (ch), 100.0f, blockSize);

    // By this point both channels are filled with 100, so the result must land exactly on the
    // upper limit.
    EXPECT_FLOAT_EQ (run (loud).getSample (0, blockSize - 1), 30.0f);
}

TEST_F (BlockEntryTest, PresetFadeRampsToSilenceThenBackWithOneSilentBlock)
{
    // floor(48000 * 0.1) gives a fade of 4800 samples in each direction.
    const int rampLength = (int) std::floor (sampleRate * 0.1);   // 4800 samples
    // The fade is requested before any block runs, so sample 0 is already the first step of the
    // fade-out.
    processor.requestPresetFade (false);

    juce::AudioBuffer<float> input (3, blockSize);
    input.clear();

    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (input.getWritePointer (ch), 1.0f, blockSize);

    std::vector<float> left, engineLeft;

    for (int b = 0; b < 60; ++b)
    {
        const auto out = run (input);
        const auto engineOut = engineOnly (input);
        left.insert (left.end(), out.getReadPointer (0), out.getReadPointer (0) + blockSize);
        engineLeft.insert (engineLeft.end(), engineOut.getReadPointer (0), engineOut.getReadPointer (0) + blockSize);
    }

    // Fade-out over exactly the ramp length.
    EXPECT_NEAR (left[0], 0.98f * (1.0f - 1.0f / (float) rampLength) * engineLeft[0], 1.0e-5f);
    // At index 4798 the gain is 1/4800, still above zero; at index 4799 it reaches 4800/4800 and
    // the sample becomes exactly zero.
    EXPECT_GT (left[(size_t) rampLength - 2], 0.0f);
    EXPECT_EQ (left[(size_t) rampLength - 1], 0.0f);

    // The ramp ends inside block 18 (4800 / 256 = 18.75); block 19 is silent.
    const int silentBlockStart = 19 * blockSize;

    // Zero is compared exactly: the faded-out span must be true silence, not just very quiet.
    for (int i = rampLength - 1; i < silentBlockStart + blockSize; ++i)
        ASSERT_EQ (left[(size_t) i], 0.0f) << i;

    // Then the fade-in starts by itself and reaches full level one ramp later.
    const int fadeInStart = silentBlockStart + blockSize;
    EXPECT_GT (left[(size_t) fadeInStart], 0.0f);
    // Halfway through the fade-in the output must still be below the full 0.98 level.
    EXPECT_LT (left[(size_t) fadeInStart + rampLength / 2], 0.98f * engineLeft[(size_t) fadeInStart + rampLength / 2]);
    // One ramp after the fade-in starts, at sample 9920, the gain must be back to exactly the
    // plain 0.98 factor.
    EXPECT_FLOAT_EQ (left[(size_t) fadeInStart + rampLength], 0.98f * engineLeft[(size_t) fadeInStart + rampLength]);
}

TEST_F (BlockEntryTest, MonoMainInputPlaysOnBothChannelsNotTheSidechain)
{
    // The bus layout is changed between releaseResources and prepareToPlay, so the processor is
    // prepared again for the new layout.
    processor.releaseResources();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (processor.setBusesLayout (layout));
    processor.prepareToPlay (sampleRate, blockSize);

    // Buffer channel 0: main input; channel 1: sidechain (also the right output).
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 0.5f, blockSize);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (1), -0.75f, blockSize);
    processor.processBlock (buffer, midi);

    // The engine sees the main input on both channels, as the stereo twin does.
    juce::AudioBuffer<float> stereo (3, blockSize);
    juce::FloatVectorOperations::fill (stereo.getWritePointer (0), 0.5f, blockSize);
    juce::FloatVectorOperations::fill (stereo.getWritePointer (1), 0.5f, blockSize);
    juce::FloatVectorOperations::fill (stereo.getWritePointer (2), -0.75f, blockSize);
    // The twin keeps its stereo layout, so the reference is built with the main input copied to
    // both channels and the sidechain on channel 2.
    const auto engineOut = engineOnly (stereo);

    EXPECT_FLOAT_EQ (buffer.getSample (0, 10), 0.98f * engineOut.getSample (0, 10));
    EXPECT_FLOAT_EQ (buffer.getSample (1, 10), 0.98f * engineOut.getSample (1, 10));
}

TEST_F (BlockEntryTest, BlocksLongerThanPreparedAreProcessedInPieces)
{
    // 1297 samples is more than five prepared blocks and ends with a 17-sample remainder, so
    // splitting into pieces and the short last piece are both tested.
    juce::AudioBuffer<float> input (3, blockSize * 5 + 17);
    testhelpers::fillNoise (input, 0.5f);
    const auto out = run (input);
    const auto engineOut = engineOnly (input);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_FLOAT_EQ (out.getSample (ch, i), engineOut.getSample (ch, i) * 0.98f) << i;
}

TEST_F (BlockEntryTest, EmptyAndTinyBlocksAreHarmless)
{
    // A zero-length buffer and lengths below the prepared floor of ten; only finite output is
    // required, not any particular value.
    for (int n : { 0, 1, 2, 3, 9 })
    {
        juce::AudioBuffer<float> input (3, n);
        testhelpers::fillNoise (input, 0.5f);
        const auto out = run (input);
        EXPECT_TRUE (testhelpers::allFinite (out));
    }
}

TEST (ProcessorLayout, AcceptsOnlyMonoOrStereoInToStereoOut)
{
    QvkorvelAudioProcessor processor;

    struct Case { juce::AudioChannelSet in; juce::AudioChannelSet out; bool accepted; };
    const Case cases[] = {
        { juce::AudioChannelSet::mono(),   juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(),   false },
        { juce::AudioChannelSet::disabled(), juce::AudioChannelSet::stereo(), false },
        { juce::AudioChannelSet::createLCR(), juce::AudioChannelSet::stereo(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        // The second input bus is always a mono sidechain; only the main input and the output vary
        // between cases.
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (ProcessorBasics, AnswersTheFixedQuestions)
{
    QvkorvelAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "QV-KORVEL");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    // An index past the single program still gives an empty name.
    EXPECT_EQ (processor.getProgramName (5), "");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
}

TEST (ProcessorPrepare, SmallerBlockKeepsSpecAndBelowTenStillPreparesTen)
{
    QvkorvelAudioProcessor processor;
    // A block of 4 is raised to the floor of 10.
    processor.prepareToPlay (44100.0, 4);
    EXPECT_EQ (processor.getPreparedSpec().maximumBlockSize, 10u);

    processor.prepareToPlay (44100.0, 512);
    EXPECT_EQ (processor.getPreparedSpec().maximumBlockSize, 512u);

    // A smaller block than before keeps the larger prepared size of 512, while a new rate is still
    // taken, as at 96000 Hz.
    processor.prepareToPlay (44100.0, 128);
    EXPECT_EQ (processor.getPreparedSpec().maximumBlockSize, 512u);

    processor.prepareToPlay (96000.0, 64);
    EXPECT_EQ (processor.getPreparedSpec().sampleRate, 96000.0);
    EXPECT_EQ (processor.getPreparedSpec().maximumBlockSize, 512u);
}

// A host's rate inside the processing range is used as given, a finite one
// outside it as the nearest bound; a maximum block outside it likewise (and
// the processor's floor of ten still holds).
TEST (ProcessorPrepare, HostRatesAndBlocksAreHeldToTheProcessingRange)
{
    struct Case { double hostRate; int hostBlock; double rate; juce::uint32 block; };
    // Rates are held to [8000, 768000] Hz and blocks to [10, 65536]. For example, 7999 Hz becomes
    // 8000, 1.0e300 becomes 768000, INT_MAX becomes 65536, and 0 or INT_MIN becomes 10.
    const Case cases[] = {
        { 22050.0, 512, 22050.0, 512 },   { 44100.0, 1, 44100.0, 10 },       { 48000.0, 4096, 48000.0, 4096 },
        { 88200.0, 64, 88200.0, 64 },     { 192000.0, 65536, 192000.0, 65536 },
        { 8000.0, 256, 8000.0, 256 },     { 768000.0, 128, 768000.0, 128 },
        { 7999.0, 256, 8000.0, 256 },     { 1.2, 256, 8000.0, 256 },         { 1.0e-30, 256, 8000.0, 256 },
        { 768001.0, 256, 768000.0, 256 }, { 1.5e10, 256, 768000.0, 256 },    { 1.0e300, 256, 768000.0, 256 },
        { 48000.0, 65537, 48000.0, 65536 }, { 48000.0, 16777216, 48000.0, 65536 }, { 48000.0, INT_MAX, 48000.0, 65536 },
        { 48000.0, 0, 48000.0, 10 },      { 48000.0, -1, 48000.0, 10 },      { 48000.0, INT_MIN, 48000.0, 10 },
    };

    for (const auto& c : cases)
    {
        QvkorvelAudioProcessor processor;
        processor.prepareToPlay (c.hostRate, c.hostBlock);
        EXPECT_EQ (processor.getPreparedSpec().sampleRate, c.rate) << c.hostRate << " Hz, block " << c.hostBlock;
        EXPECT_EQ (processor.getPreparedSpec().maximumBlockSize, c.block) << c.hostRate << " Hz, block " << c.hostBlock;
    }
}

// NaN, the infinities, 0 and negative rates name no rate: nothing is sized,
// the audio passes through bit for bit (a mono main input on both sides, as
// when processed; a sample that is no audio leaves as silence), and the next
// prepare that names a rate plays again.
TEST_F (BlockEntryTest, APrepareThatNamesNoRatePassesTheAudioThrough)
{
    const double noRates[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(), 0.0, -48000.0 };
    juce::AudioBuffer<float> input (3, blockSize);
    testhelpers::fillNoise (input, 0.5f);
    auto passed = input;
    // Non-finite samples are set in the input only. In the expected output they are zero, because
    // the block entry replaces them with silence.
    input.setSample (0, 7, std::numeric_limits<float>::quiet_NaN());
    input.setSample (1, 9, -std::numeric_limits<float>::infinity());
    passed.setSample (0, 7, 0.0f);
    passed.setSample (1, 9, 0.0f);

    for (double rate : noRates)
    {
        for (auto* p : { &processor, &twin })
            p->prepareToPlay (rate, blockSize);

        const auto out = run (input);
        // A prepare with no usable rate leaves the earlier spec of 48000 Hz in place.
        EXPECT_EQ (processor.getPreparedSpec().sampleRate, sampleRate) << rate;
        // All three channels, sidechain included, must match the cleaned input bit for bit.
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (out.getSample (ch, i), passed.getSample (ch, i)) << rate << ", channel " << ch;

        // A fresh instance whose first prepare names no rate does the same.
        QvkorvelAudioProcessor fresh;
        fresh.prepareToPlay (rate, blockSize);
        juce::AudioBuffer<float> freshOut (input);
        fresh.processBlock (freshOut, midi);
        // A fresh instance keeps a rate of 0 in its spec, since it was never given a usable rate.
        EXPECT_EQ (fresh.getPreparedSpec().sampleRate, 0.0) << rate;
        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (freshOut.getSample (0, i), passed.getSample (0, i)) << rate;

        for (auto* p : { &processor, &twin })
            p->prepareToPlay (sampleRate, blockSize);

        const auto played = run (input);
        // The reference is the cleaned input, because the block entry removes the NaN and infinity
        // before the engine sees them.
        const auto engineOut = engineOnly (passed);   // the block entry silences what is no audio
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_FLOAT_EQ (played.getSample (ch, i), engineOut.getSample (ch, i) * 0.98f) << rate << ", " << i;
    }
}

TEST_F (BlockEntryTest, GlobalBypassGivesTheInputBitForBitButStillClips)
{
    auto* bypass = processor.getValueTreeState()->getParameter ("master_bandctrl_byp");
    ASSERT_NE (bypass, nullptr);
    // The parameter is looked up by its id; the assertion above stops the test if no such
    // parameter exists.
    bypass->setValueNotifyingHost (1.0f);

    juce::AudioBuffer<float> input (3, blockSize);
    testhelpers::fillNoise (input, 0.9f, 7);
    // A single loud sample checks that clipping still applies while bypassed.
    input.setSample (0, 5, 100.0f);
    const auto out = run (input);
    // The twin must still be advanced so it stays in the same state as the processor, whose engine
    // keeps running while bypassed.
    engineOnly (input);   // the engine keeps running while bypassed

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            if (! (ch == 0 && i == 5))
            {
                // Compared exactly: bypass passes the input through without the 0.98 factor.
                ASSERT_EQ (out.getSample (ch, i), input.getSample (ch, i)) << ch << ", " << i;
            }

    EXPECT_EQ (out.getSample (0, 5), 30.0f);

    bypass->setValueNotifyingHost (0.0f);
    const auto processed = run (input);
    // After bypass is turned off, the output is again 0.98 times what the engine gives, and the
    // twin has stayed in step.
    EXPECT_FLOAT_EQ (processed.getSample (1, 9), engineOnly (input).getSample (1, 9) * 0.98f);
}
