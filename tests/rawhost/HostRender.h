#pragma once

#include "HostSettings.h"
#include "RawVst2Host.h"
#include "RawVst3Host.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What several raw-host tests do with either format: a chunk or state made by
// an instance whose parameters were set (never written by hand: an attribute
// left out reads as 0), the test signal rendered in host blocks, where two
// renders first differ, and one session in either format driven in a host's
// order.
namespace rawhost
{
    // Sets each parameter found by its name; false if one is not found.
    inline bool apply (rawvst2::Instance& plugin, const Setting& setting)
    {
        for (const auto& [name, value] : setting)
        {
            const auto index = plugin.findParameter (name);

            if (index < 0)
                return false;

            plugin.setParameter (index, (float) value);
        }

        return true;
    }

    // The chunk of a fresh VST2 instance given `setting`; empty if a name is not found.
    inline std::vector<char> vst2ChunkWith (const Setting& setting)
    {
        rawvst2::Instance maker;

        if (! maker.isOpen() || ! apply (maker, setting))
            return {};

        return maker.getChunk();
    }

    // Changes for one block that set each parameter found by its title (the
    // first of that title, as a host looks it up); null if one is not found.
    template <typename Settings>
    Steinberg::IPtr<rawvst3::ParameterChanges> changesByTitle (const rawvst3::Controller& controller, const Settings& setting)
    {
        auto changes = rawvst3::make<rawvst3::ParameterChanges>();

        for (const auto& [title, value] : setting)
        {
            Steinberg::Vst::ParamID id = 0;

            if (! controller.findParameter (title, id))
                return nullptr;

            changes->set (id, value);
        }

        return changes;
    }

    // The state of a fresh VST3 instance given `setting` with its first
    // block; empty if a title is not found.
    inline std::vector<char> vst3StateWith (const Setting& setting)
    {
        using namespace Steinberg;
        constexpr int32 frames = 256;

        rawvst3::Plugin maker;
        rawvst3::Controller controller;

        if (! maker.isValid() || controller.connect (maker.component) != kResultTrue
            || maker.setup (48000.0, frames) != kResultOk)
            return {};

        auto changes = changesByTitle (controller, setting);

        if (changes == nullptr)
            return {};

        rawvst3::Buffers buffers (maker, frames);
        auto data = buffers.data (frames);
        data.inputParameterChanges = changes;

        if (maker.process (data) != kResultTrue)
            return {};

        return maker.getState();
    }

    // A render: block after block, each output channel's samples in turn.
    struct Render
    {
        int frames = 0, channels = 0;
        std::vector<float> samples;

        int numBlocks() const { return frames * channels > 0 ? (int) samples.size() / (frames * channels) : 0; }
        const float* block (int b) const { return samples.data() + (size_t) b * (size_t) (frames * channels); }
    };

    // `blocks` blocks of `frames` samples of the test signal, as fast as the plug-in goes.
    inline Render render (rawvst2::Instance& plugin, int blocks, int frames)
    {
        Render result { frames, plugin.numOutputs(), {} };
        rawvst2::Channels in (plugin.numInputs(), frames), out (plugin.numOutputs(), frames);

        for (int b = 0; b < blocks; ++b)
        {
            in.fill ([&] (int ch, int i) { return rawvst2::testSignal (ch, (long) b * frames + i); });
            plugin.process (in.pointers(), out.pointers(), frames);

            for (int ch = 0; ch < out.size(); ++ch)
                result.samples.insert (result.samples.end(), out[ch], out[ch] + frames);
        }

        return result;
    }

    // The same through the VST3 build, every block in `processMode`, the
    // first one carrying `firstChanges` (if any); empty if a block is refused.
    inline Render render (rawvst3::Plugin& plugin, int blocks, int frames,
                          Steinberg::int32 processMode = Steinberg::Vst::kRealtime,
                          Steinberg::Vst::IParameterChanges* firstChanges = nullptr)
    {
        using namespace Steinberg;
        rawvst3::Buffers buffers (plugin, frames);
        Render result { frames, buffers.numOutputBuses() > 0 ? buffers.numChannels (false, 0) : 0, {} };

        for (int b = 0; b < blocks; ++b)
        {
            int channel = 0;

            for (int32 bus = 0; bus < buffers.numInputBuses(); ++bus)
                for (int32 c = 0; c < buffers.numChannels (true, bus); ++c, ++channel)
                    for (int i = 0; i < frames; ++i)
                        buffers.input (bus, c)[i] = rawvst2::testSignal (channel, (long) b * frames + i);

            auto data = buffers.data (frames);
            data.processMode = processMode;
            data.inputParameterChanges = b == 0 ? firstChanges : nullptr;

            if (plugin.process (data) != kResultTrue)
                return {};

            for (int c = 0; c < result.channels; ++c)
                result.samples.insert (result.samples.end(), buffers.output (0, c), buffers.output (0, c) + frames);
        }

        return result;
    }

    // Where `tested` first differs from `expected` by more than `tolerance`,
    // in words; empty if nowhere.
    inline std::string firstDifference (const Render& expected, const Render& tested, float tolerance = 0.0f)
    {
        if (expected.frames != tested.frames || expected.channels != tested.channels
            || expected.samples.size() != tested.samples.size())
            return "renders of different shapes";

        for (size_t i = 0; i < expected.samples.size(); ++i)
        {
            if (expected.samples[i] == tested.samples[i] || std::abs (expected.samples[i] - tested.samples[i]) <= tolerance)
                continue;

            const auto perBlock = (size_t) (expected.frames * expected.channels);
            return "block " + std::to_string (i / perBlock) + ", channel " + std::to_string (i % perBlock / (size_t) expected.frames)
                 + ", sample " + std::to_string (i % (size_t) expected.frames) + ": " + std::to_string (tested.samples[i])
                 + " where " + std::to_string (expected.samples[i]) + " was expected";
        }

        return {};
    }

    // The blocks whose every output sample is exactly 0.
    inline std::vector<int> silentBlocks (const Render& r)
    {
        std::vector<int> silent;

        for (int b = 0; b < r.numBlocks(); ++b)
        {
            const auto* first = r.block (b);

            if (std::all_of (first, first + r.frames * r.channels, [] (float x) { return x == 0.0f; }))
                silent.push_back (b);
        }

        return silent;
    }

    //==========================================================================
    enum class Format { vst2, vst3 };
    inline const char* name (Format format) { return format == Format::vst2 ? "VST2" : "VST3"; }

    // The chunk (VST2) or state (VST3) of a fresh instance given `setting`.
    inline std::vector<char> stateWith (Format format, const Setting& setting)
    {
        return format == Format::vst2 ? vst2ChunkWith (setting) : vst3StateWith (setting);
    }

    // Whether the host says it renders offline: VST2 answers the process level
    // with 4, or with 1 as a host does that renders as fast as it can from a
    // user thread (realtime to the plug-in); VST3 sets up and processes in
    // kOffline or kRealtime.
    enum class Level { realtime, offline };

    // One instance in either format, driven as a host drives it, so that a
    // test says a host's order once for both formats.
    class Session
    {
    public:
        virtual ~Session() = default;
        virtual bool isOpen() const = 0;

        // Rate and largest block, then on: VST2 effSetSampleRate,
        // effSetBlockSize, effMainsChanged 1, effStartProcess; VST3
        // setupProcessing, setActive (true), setProcessing (true).
        virtual void start (double rate, int maxBlock) = 0;
        // New figures while on: VST2 effSetSampleRate and effSetBlockSize,
        // VST3 setupProcessing while active.
        virtual void sendFigures (double rate, int maxBlock) = 0;
        // Off: VST2 effStopProcess, effMainsChanged 0; VST3 setProcessing
        // (false), setActive (false).
        virtual void stop() = 0;
        // Off, new figures, on again.
        void restart (double rate, int maxBlock)
        {
            stop();
            start (rate, maxBlock);
        }

        // effSetChunk or setState.
        virtual void restore (const std::vector<char>& state) = 0;
        // Each parameter found by its name (VST2) or title (VST3), one by one:
        // VST2 effSetParameter at once, VST3 in the next block's parameter
        // changes, as a host sends them. False if one is not found.
        virtual bool setParameters (const Setting& setting) = 0;
        // VST2 initialDelay, VST3 getLatencySamples().
        virtual int latency() = 0;
        virtual Render play (int blocks, int frames) = 0;
        // Takes effect at the next start or restart, and for the blocks after it.
        virtual void setLevel (Level) = 0;
    };

    class Vst2Session : public Session
    {
    public:
        bool isOpen() const override { return plugin.isOpen(); }

        void start (double rate, int maxBlock) override
        {
            plugin.start ((float) rate, maxBlock);
            plugin.startProcess();
        }

        void sendFigures (double rate, int maxBlock) override
        {
            plugin.setSampleRate ((float) rate);
            plugin.setBlockSize (maxBlock);
        }

        void stop() override
        {
            plugin.stopProcess();
            plugin.suspend();
        }

        void restore (const std::vector<char>& state) override { plugin.setChunk (state); }
        bool setParameters (const Setting& setting) override    { return apply (plugin, setting); }
        int latency() override                                  { return plugin.initialDelay(); }
        Render play (int blocks, int frames) override           { return render (plugin, blocks, frames); }

        void setLevel (Level level) override
        {
            plugin.setProcessLevel (level == Level::offline ? kVstProcessLevelOffline : rawvst2::Instance::processLevelUser);
        }

        rawvst2::Instance plugin;
    };

    class Vst3Session : public Session
    {
    public:
        bool isOpen() const override { return plugin.isValid(); }

        void start (double rate, int maxBlock) override          { plugin.setup (rate, maxBlock, mode); }
        void sendFigures (double rate, int maxBlock) override    { plugin.setupProcessing (rate, maxBlock, mode); }
        void stop() override                                     { plugin.stop(); }
        void restore (const std::vector<char>& state) override   { plugin.setState (state); }
        int latency() override                                   { return (int) plugin.latencySamples(); }

        bool setParameters (const Setting& setting) override
        {
            if (controller == nullptr)
            {
                controller = std::make_unique<rawvst3::Controller>();
                controller->connect (plugin.component);
            }

            nextChanges = changesByTitle (*controller, setting);
            return nextChanges != nullptr;
        }

        Render play (int blocks, int frames) override
        {
            const auto changes = std::exchange (nextChanges, nullptr);
            return render (plugin, blocks, frames, mode, changes);
        }

        void setLevel (Level level) override
        {
            mode = level == Level::offline ? Steinberg::Vst::kOffline : Steinberg::Vst::kRealtime;
        }

        rawvst3::Plugin plugin;

    private:
        Steinberg::int32 mode = Steinberg::Vst::kRealtime;
        std::unique_ptr<rawvst3::Controller> controller;
        Steinberg::IPtr<rawvst3::ParameterChanges> nextChanges;
    };

    inline std::unique_ptr<Session> openSession (Format format)
    {
        if (format == Format::vst2)
            return std::make_unique<Vst2Session>();

        return std::make_unique<Vst3Session>();
    }
}
