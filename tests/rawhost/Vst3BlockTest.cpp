#include <gtest/gtest.h>

#include "HostRender.h"

#include <climits>
#include <cmath>
#include <fstream>
#include <random>

// Blocks a host hands the VST3 build against its own announcement: longer
// than the announced maximum, a maximum outside any real range, a negative
// sample count, bus arrays left null.
namespace
{
    using namespace Steinberg;

    constexpr double sampleRate = 48000.0;

    // The same noise for every instance: all input channels, from sample `from` on.
    struct Noise
    {
        explicit Noise (int32 totalSamples, int32 channels)
        {
            std::minstd_rand random (1234);
            std::uniform_real_distribution<float> sample (-0.5f, 0.5f);
            samples.resize ((size_t) channels);

            for (auto& channel : samples)
                for (int32 i = 0; i < totalSamples; ++i)
                    channel.push_back (sample (random));
        }

        void fill (rawvst3::Buffers& buffers, int32 from, int32 count) const
        {
            size_t channel = 0;

            for (int32 bus = 0; bus < buffers.numInputBuses(); ++bus)
                for (int32 c = 0; c < buffers.numChannels (true, bus); ++c, ++channel)
                    std::copy_n (samples[channel].begin() + from, count, buffers.input (bus, c));
        }

        std::vector<std::vector<float>> samples;
    };

    int32 totalChannels (const std::vector<int32>& perBus)
    {
        int32 sum = 0;
        for (auto n : perBus) sum += n;
        return sum;
    }

    // A playing transport whose first sample is `sample`, at a tempo that
    // makes a sample 1/32768 of a beat, so every position is exact.
    Vst::ProcessContext transportAt (int64 sample)
    {
        Vst::ProcessContext context {};
        context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid
                      | Vst::ProcessContext::kProjectTimeMusicValid | Vst::ProcessContext::kContTimeValid;
        context.sampleRate = sampleRate;
        context.tempo = 60.0 * sampleRate / 32768.0;
        context.projectTimeSamples = sample;
        context.continousTimeSamples = sample;
        context.projectTimeMusic = (double) sample / 32768.0;
        return context;
    }

    // Parameter values by title, sent with the first block.
    using rawhost::Setting;

    IPtr<rawvst3::ParameterChanges> changesFor (rawvst3::Plugin& plugin, const Setting& setting)
    {
        rawvst3::Controller controller;

        if (controller.connect (plugin.component) != kResultTrue)
            return nullptr;

        return rawhost::changesByTitle (controller, setting);
    }

    // Plays `total` samples of noise in host blocks of `blockSize`, each sent
    // as pieces of at most `pieceSize`, the setting with the first; returns
    // the main output's left then right channel.
    std::vector<float> play (rawvst3::Plugin& plugin, const Noise& noise, int32 total, int32 blockSize,
                             int32 pieceSize, Vst::IParameterChanges* setting)
    {
        rawvst3::Buffers buffers (plugin, pieceSize);
        std::vector<float> left, right;

        for (int32 block = 0; block < total; block += blockSize)
        {
            const auto blockEnd = std::min (block + blockSize, total);

            for (int32 start = block; start < blockEnd; start += pieceSize)
            {
                const auto count = std::min (pieceSize, blockEnd - start);
                noise.fill (buffers, start, count);
                auto context = transportAt (start);
                auto data = buffers.data (count, &context);
                data.inputParameterChanges = start == 0 ? setting : nullptr;
                data.processMode = Vst::kOffline;   // an FX type switch completes within its block

                if (plugin.process (data) != kResultTrue)
                    return {};

                left.insert (left.end(), buffers.output (0, 0), buffers.output (0, 0) + count);
                right.insert (right.end(), buffers.output (0, 1), buffers.output (0, 1) + count);
            }
        }

        left.insert (left.end(), right.begin(), right.end());
        return left;
    }

    bool allFinite (const float* samples, size_t count)
    {
        return std::all_of (samples, samples + count, [] (float x) { return std::isfinite (x); });
    }

    long residentKilobytes()
    {
        std::ifstream status ("/proc/self/status");
        std::string line;

        while (std::getline (status, line))
            if (line.rfind ("VmRSS:", 0) == 0)
                return std::stol (line.substr (6));

        return 0;
    }
}

// The long block is worked in pieces of the announced size: the output is the
// one a host gets that sends those pieces itself, sample for sample, with the
// default setting and with an LFO that follows the transport (each piece must
// see the transport at its own first sample).
TEST (Vst3Blocks, ALongerBlockSoundsLikeTheAnnouncedPiecesInTurn)
{
    const struct { const char* name; Setting setting; } settings[] = {
        { "default", {} },
        { "tempo-synced LFO", rawhost::tempoSyncedLfo },
    };

    const struct { int32 announced, block; } blocks[] = {
        { 512, 1024 }, { 16, 4096 }, { 512, 1000 }, { 1, 37 },
    };

    for (const auto& s : settings)
    {
        for (const auto& b : blocks)
        {
            SCOPED_TRACE (std::string (s.name) + ": announced " + std::to_string (b.announced)
                          + ", block " + std::to_string (b.block));

            rawvst3::Plugin whole, pieces;
            ASSERT_TRUE (whole.isValid() && pieces.isValid());
            ASSERT_EQ (whole.setup (sampleRate, b.announced), kResultOk);
            ASSERT_EQ (pieces.setup (sampleRate, b.announced), kResultOk);

            auto wholeSetting = changesFor (whole, s.setting);
            auto piecesSetting = changesFor (pieces, s.setting);
            ASSERT_TRUE (wholeSetting != nullptr && piecesSetting != nullptr);

            // Half a second, so that the sweep shows well after the unit's new type has set in.
            const auto total = std::max (3 * b.block, (int32) 24000);
            const Noise noise (total, totalChannels (whole.inputChannels));
            const auto fromWhole = play (whole, noise, total, b.block, b.block, wholeSetting);
            const auto fromPieces = play (pieces, noise, total, b.block, b.announced, piecesSetting);

            ASSERT_EQ (fromWhole.size(), (size_t) (2 * total));
            ASSERT_EQ (fromPieces.size(), fromWhole.size());
            EXPECT_TRUE (allFinite (fromWhole.data(), fromWhole.size()));
            EXPECT_TRUE (std::any_of (fromWhole.begin(), fromWhole.end(), [] (float x) { return x != 0.0f; }));

            const auto firstDifference = std::mismatch (fromWhole.begin(), fromWhole.end(), fromPieces.begin());
            EXPECT_EQ (firstDifference.first, fromWhole.end())
                << "first differing output sample " << (firstDifference.first - fromWhole.begin());
        }
    }
}

// Whatever maximum the host announces, the module prepares within the block
// range of 1 to 65536 samples and plays any block after it.
TEST (Vst3Blocks, AnAnnouncedMaximumOutsideTheBlockRangeIsBounded)
{
    const struct { int32 announced, block; } cases[] = {
        { 0, 300 }, { -1, 300 }, { INT32_MIN, 300 }, { 65537, 70000 }, { 16777216, 70000 }, { INT32_MAX, 70000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("announced " + std::to_string (c.announced));

        rawvst3::Plugin plugin;
        ASSERT_TRUE (plugin.isValid());
        const auto before = residentKilobytes();
        ASSERT_EQ (plugin.setup (sampleRate, c.announced), kResultOk);
        EXPECT_LT (residentKilobytes() - before, 400L * 1024);

        rawvst3::Buffers buffers (plugin, c.block);
        const Noise noise (c.block, totalChannels (plugin.inputChannels));
        noise.fill (buffers, 0, c.block);
        auto data = buffers.data (c.block);
        ASSERT_EQ (plugin.process (data), kResultTrue);

        for (int32 channel = 0; channel < buffers.numChannels (false, 0); ++channel)
            EXPECT_TRUE (allFinite (buffers.output (0, channel), (size_t) c.block));
    }
}

// A negative count is an empty block: nothing is written, and the next block plays.
TEST (Vst3Blocks, ANegativeSampleCountIsAnEmptyBlock)
{
    rawvst3::Plugin plugin;
    ASSERT_TRUE (plugin.isValid());
    ASSERT_EQ (plugin.setup (sampleRate, 512), kResultOk);

    constexpr int32 capacity = 512;
    rawvst3::Buffers buffers (plugin, capacity);
    const Noise noise (capacity, totalChannels (plugin.inputChannels));

    for (const auto count : { -1, -512, INT32_MIN })
    {
        SCOPED_TRACE (count);
        std::fill_n (buffers.output (0, 0), capacity, 7.0f);
        noise.fill (buffers, 0, capacity);

        auto data = buffers.data (count);
        EXPECT_EQ (plugin.process (data), kResultTrue);
        EXPECT_TRUE (std::all_of (buffers.output (0, 0), buffers.output (0, 0) + capacity, [] (float x) { return x == 7.0f; }));

        auto next = buffers.data (capacity);
        ASSERT_EQ (plugin.process (next), kResultTrue);
        EXPECT_TRUE (allFinite (buffers.output (0, 0), capacity));
    }
}

// Bus counts with no array behind them are no buses: a parameter flush (no
// samples) or a block plays without touching either array.
TEST (Vst3Blocks, ANullBusArrayIsNoBuses)
{
    rawvst3::Plugin plugin;
    ASSERT_TRUE (plugin.isValid());
    ASSERT_EQ (plugin.setup (sampleRate, 512), kResultOk);

    rawvst3::Buffers buffers (plugin, 512);
    const Noise noise (512, totalChannels (plugin.inputChannels));

    for (const int32 count : { 0, 512 })
    {
        for (const auto nullInputs : { true, false })
        {
            for (const auto nullOutputs : { true, false })
            {
                if (! nullInputs && ! nullOutputs)
                    continue;

                SCOPED_TRACE (std::to_string (count) + " samples, inputs " + (nullInputs ? "null" : "set")
                              + ", outputs " + (nullOutputs ? "null" : "set"));
                noise.fill (buffers, 0, 512);
                std::fill_n (buffers.output (0, 0), 512, 7.0f);

                auto data = buffers.data (count);
                if (nullInputs)  data.inputs = nullptr;
                if (nullOutputs) data.outputs = nullptr;
                ASSERT_GT (data.numInputs, 0);
                ASSERT_GT (data.numOutputs, 0);

                EXPECT_EQ (plugin.process (data), kResultTrue);

                if (! nullOutputs && count > 0)
                    EXPECT_TRUE (allFinite (buffers.output (0, 0), (size_t) count));
            }
        }
    }

    auto next = buffers.data (512);
    ASSERT_EQ (plugin.process (next), kResultTrue);
    EXPECT_TRUE (allFinite (buffers.output (0, 0), 512));
}

namespace
{
    // The host's audio for one block, fenced: each channel has guard samples on
    // both sides, and each bus's pointer array one more pointer past the
    // channels it holds, to a decoy channel. All of it is one array, so a test
    // compares every sample before and after a block.
    class FencedBlock
    {
    public:
        static constexpr int32 guard = 64;

        FencedBlock (const std::vector<int32>& inputChannels, const std::vector<int32>& outputChannels, int32 numSamplesIn)
            : numSamples (numSamplesIn), stride ((size_t) (numSamplesIn + 2 * guard))
        {
            size_t slots = 0;

            for (const auto* side : { &inputChannels, &outputChannels })
                for (auto channels : *side)
                    slots += (size_t) channels + 1;

            samples.resize (slots * stride);
            std::minstd_rand random (99);
            std::uniform_real_distribution<float> sample (-0.5f, 0.5f);

            for (auto& s : samples)
                s = sample (random);

            size_t slot = 0;
            build (inputs, inputChannels, slot);
            build (outputs, outputChannels, slot);
        }

        FencedBlock (const FencedBlock&) = delete;
        FencedBlock& operator= (const FencedBlock&) = delete;

        Vst::AudioBusBuffers& bus (bool isInput, int32 index) { return (isInput ? inputs : outputs).buses[(size_t) index]; }

        Vst::ProcessData data()
        {
            Vst::ProcessData d;
            d.processMode = Vst::kRealtime;
            d.symbolicSampleSize = Vst::kSample32;
            d.numSamples = numSamples;
            d.numInputs = (int32) inputs.buses.size();
            d.numOutputs = (int32) outputs.buses.size();
            d.inputs = inputs.buses.data();
            d.outputs = outputs.buses.data();
            return d;
        }

        // `all` with the block's samples of the first `channels` channels of output bus `index` at 0.
        std::vector<float> withSilentOutput (std::vector<float> all, int32 index, int32 channels) const
        {
            for (int32 c = 0; c < channels; ++c)
            {
                const auto first = outputs.pointers[(size_t) index][(size_t) c] - samples.data();
                std::fill_n (all.begin() + first, numSamples, 0.0f);
            }

            return all;
        }

        // Where `now` first differs from `expected`, in words; empty if nowhere.
        std::string firstChange (const std::vector<float>& expected, const std::vector<float>& now) const
        {
            const auto at = (size_t) (std::mismatch (expected.begin(), expected.end(), now.begin()).first - expected.begin());

            if (at == expected.size())
                return {};

            return "slot " + std::to_string (at / stride) + ", sample " + std::to_string ((int64) (at % stride) - guard)
                 + ": " + std::to_string (expected[at]) + " became " + std::to_string (now[at]);
        }

        std::vector<float> samples;

    private:
        struct Side
        {
            std::vector<std::vector<float*>> pointers;   // per bus: its channels, then the decoy
            std::vector<Vst::AudioBusBuffers> buses;
        };

        void build (Side& side, const std::vector<int32>& channelsPerBus, size_t& slot)
        {
            for (auto channels : channelsPerBus)
            {
                std::vector<float*> pointers;

                for (int32 c = 0; c <= channels; ++c)
                    pointers.push_back (samples.data() + (slot++) * stride + guard);

                side.pointers.push_back (std::move (pointers));
            }

            for (size_t b = 0; b < channelsPerBus.size(); ++b)
            {
                Vst::AudioBusBuffers bus;
                bus.numChannels = channelsPerBus[b];
                bus.channelBuffers32 = side.pointers[b].data();
                side.buses.push_back (bus);
            }
        }

        int32 numSamples;
        size_t stride;
        Side inputs, outputs;
    };

    // One bus of a block as the plug-in cannot take it.
    struct UnfitBus
    {
        const char* name;
        bool isInput;
        int32 bus;               // one past the plug-in's buses: a bus it does not have
        int32 count;
        bool nullArray;
        bool mainOutputSilent;   // false: the host's count leaves no output channel to write
    };

    void PrintTo (const UnfitBus& unfit, std::ostream* out) { *out << unfit.name; }

    class Vst3UnfitBuses : public ::testing::TestWithParam<UnfitBus> {};

    const UnfitBus unfitBuses[] = {
        { "OutputMinus1",                 false, 0, -1,        false, false },
        { "OutputMinus1NoArray",          false, 0, -1,        true,  false },
        { "OutputIntMin",                 false, 0, INT32_MIN, false, false },
        { "OutputIntMinNoArray",          false, 0, INT32_MIN, true,  false },
        { "OutputAboveItsChannels",       false, 0, 3,         false, true },
        { "OutputIntMax",                 false, 0, INT32_MAX, false, true },
        { "OutputBusThePluginHasNot",     false, 1, 2,         false, true },
        { "InputMinus1",                  true,  0, -1,        false, true },
        { "InputMinus1NoArray",           true,  0, -1,        true,  true },
        { "InputIntMin",                  true,  0, INT32_MIN, false, true },
        { "InputIntMinNoArray",           true,  0, INT32_MIN, true,  true },
        { "InputAboveItsChannels",        true,  0, 3,         false, true },
        { "InputIntMax",                  true,  0, INT32_MAX, false, true },
        { "SidechainMinus1",              true,  1, -1,        false, true },
        { "SidechainMinus1NoArray",       true,  1, -1,        true,  true },
        { "SidechainIntMin",              true,  1, INT32_MIN, false, true },
        { "SidechainIntMinNoArray",       true,  1, INT32_MIN, true,  true },
        { "SidechainAboveItsChannels",    true,  1, 2,         false, true },
        { "InputBusThePluginHasNot",      true,  2, 1,         false, true },
    };
}

// A bus count below 0 or above the channels of the plug-in's bus (none for a
// bus it does not have), on any bus, in a block within the announced size or
// beyond it: the plug-in plays the block on silence, the host hears silence
// on the output channels that both its count and the plug-in's bus have, and
// nothing else is read through or written: not the guards around any channel,
// not a pointer past the plug-in's channels. The next block plays.
TEST_P (Vst3UnfitBuses, TheBlockPlaysOnSilenceAndWritesOnlyTheOutputsBothSidesHave)
{
    const auto& unfit = GetParam();

    rawvst3::Plugin plugin;
    ASSERT_TRUE (plugin.isValid());
    ASSERT_EQ (plugin.inputChannels, (std::vector<int32> { 2, 1 }));
    ASSERT_EQ (plugin.outputChannels, (std::vector<int32> { 2 }));
    ASSERT_EQ (plugin.setup (sampleRate, 512), kResultOk);

    auto inputLayout = plugin.inputChannels, outputLayout = plugin.outputChannels;
    auto& layout = unfit.isInput ? inputLayout : outputLayout;

    if ((size_t) unfit.bus == layout.size())
        layout.push_back (unfit.count);

    rawvst3::Buffers good (plugin, 512);
    const Noise noise (512, totalChannels (plugin.inputChannels));

    for (const int32 numSamples : { 300, 512, 1024 })
    {
        SCOPED_TRACE (std::to_string (numSamples) + " samples, 512 announced");

        FencedBlock block (inputLayout, outputLayout, numSamples);
        auto& bus = block.bus (unfit.isInput, unfit.bus);
        bus.numChannels = unfit.count;

        if (unfit.nullArray)
            bus.channelBuffers32 = nullptr;

        const auto before = block.samples;
        auto data = block.data();
        EXPECT_EQ (plugin.process (data), kResultTrue);

        const auto expected = unfit.mainOutputSilent ? block.withSilentOutput (before, 0, plugin.outputChannels[0]) : before;
        EXPECT_EQ (block.firstChange (expected, block.samples), "");

        noise.fill (good, 0, 512);
        auto next = good.data (512);
        ASSERT_EQ (plugin.process (next), kResultTrue);

        for (int32 channel = 0; channel < 2; ++channel)
        {
            EXPECT_TRUE (allFinite (good.output (0, channel), 512));
            EXPECT_TRUE (std::any_of (good.output (0, channel), good.output (0, channel) + 512, [] (float x) { return x != 0.0f; }));
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Vst3Blocks, Vst3UnfitBuses, ::testing::ValuesIn (unfitBuses),
                          [] (const auto& info) { return std::string (info.param.name); });

// A bus the host switched off may come in any form the format allows: its
// channels, no channels, null channel pointers, or (as the last bus) channels
// with no array. The block plays as it does with the bus's full buffers, within
// the announced size and beyond it.
TEST (Vst3Blocks, ASwitchedOffBusInAnyAllowedFormPlaysAsWithItsBuffers)
{
    struct Form { const char* name; int32 count; bool nullArray, nullChannel; };
    const Form forms[] = {
        { "its channels", 1, false, false },
        { "no channels", 0, false, false },
        { "no channels, no array", 0, true, false },
        { "a null channel pointer", 1, false, true },
        { "its channels, no array", 1, true, false },
    };

    for (const int32 blockSize : { 512, 1024 })
    {
        const auto total = 3 * blockSize;
        std::vector<float> reference;

        for (const auto& form : forms)
        {
            SCOPED_TRACE (std::string (form.name) + ", blocks of " + std::to_string (blockSize) + ", 512 announced");

            rawvst3::Plugin plugin;
            ASSERT_TRUE (plugin.isValid());
            ASSERT_EQ (plugin.inputChannels.size(), 2u);
            plugin.switchBus (Vst::kInput, 1, false);
            ASSERT_EQ (plugin.setup (sampleRate, 512), kResultOk);

            rawvst3::Buffers buffers (plugin, blockSize);
            const Noise noise (total, totalChannels (plugin.inputChannels));
            float* nullChannel[1] = { nullptr };
            std::vector<float> out;

            for (int32 start = 0; start < total; start += blockSize)
            {
                noise.fill (buffers, start, blockSize);
                auto data = buffers.data (blockSize);
                data.inputs[1].numChannels = form.count;

                if (form.nullArray)   data.inputs[1].channelBuffers32 = nullptr;
                if (form.nullChannel) data.inputs[1].channelBuffers32 = nullChannel;

                ASSERT_EQ (plugin.process (data), kResultTrue);

                for (int32 channel = 0; channel < 2; ++channel)
                    out.insert (out.end(), buffers.output (0, channel), buffers.output (0, channel) + blockSize);
            }

            if (reference.empty())
            {
                reference = out;
                EXPECT_TRUE (allFinite (reference.data(), reference.size()));
                EXPECT_TRUE (std::any_of (reference.begin(), reference.end(), [] (float x) { return x != 0.0f; }));
            }
            else
            {
                const auto difference = std::mismatch (reference.begin(), reference.end(), out.begin());
                EXPECT_EQ (difference.first, reference.end()) << "first differing sample " << (difference.first - reference.begin());
            }
        }
    }
}
