#pragma once

#include "rawhost/RawPluginPaths.h"

#include <pluginterfaces/vst2.x/aeffect.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

// A bare VST2 host on the built library: opens an instance, announces a rate and
// a block size, resumes, and calls processReplacing with whatever pointers and
// counts a test chooses, as a host that breaks the contract would. Its callback
// answers audioMasterGetTime with a time info the test places, wherever in
// memory that is.
namespace rawvst2
{
    class Instance
    {
    public:
        Instance()
        {
            handle = dlopen (QVK_RAW_HOST_VST2_LIBRARY, RTLD_NOW | RTLD_LOCAL);

            if (handle == nullptr)
            {
                openError = dlerror();
                return;
            }

            using Entry = AEffect* (*) (audioMasterCallback);
            auto entry = reinterpret_cast<Entry> (dlsym (handle, "VSTPluginMain"));

            if (entry == nullptr || (plugin = entry (hostCallback)) == nullptr)
            {
                openError = "VSTPluginMain gave no effect";
                return;
            }

            plugin->user = this;   // a VST2 host's own field, for the callback
            dispatch (effOpen);
        }

        ~Instance()
        {
            if (plugin != nullptr)
            {
                dispatch (effMainsChanged, 0, 0);
                dispatch (effClose);
            }

            if (handle != nullptr)
                dlclose (handle);
        }

        Instance (const Instance&) = delete;
        Instance& operator= (const Instance&) = delete;

        bool isOpen() const noexcept               { return plugin != nullptr; }
        const std::string& error() const noexcept  { return openError; }
        AEffect* effect() const noexcept           { return plugin; }
        int numInputs() const noexcept             { return plugin->numInputs; }
        int numOutputs() const noexcept            { return plugin->numOutputs; }

        t_fstPtrInt dispatch (int opcode, int index = 0, t_fstPtrInt value = 0, void* ptr = nullptr, float opt = 0.0f)
        {
            return plugin->dispatcher (plugin, opcode, index, value, ptr, opt);
        }

        void setSampleRate (float rate)             { dispatch (effSetSampleRate, 0, 0, nullptr, rate); }
        void setBlockSize (t_fstPtrInt blockSize)   { dispatch (effSetBlockSize, 0, blockSize); }
        void resume()                               { dispatch (effMainsChanged, 0, 1); }
        void suspend()                              { dispatch (effMainsChanged, 0, 0); }

        // Rate and block size, then resume: what a host does before its first block.
        void start (float rate, t_fstPtrInt blockSize)
        {
            setSampleRate (rate);
            setBlockSize (blockSize);
            resume();
        }

        void process (float** inputs, float** outputs, int frames)
        {
            plugin->processReplacing (plugin, inputs, outputs, frames);
        }

        std::string parameterName (int index)
        {
            char text[256] = {};
            dispatch (effGetParamName, index, 0, text);
            return text;
        }

        // The index of the parameter named `name`; -1 if there is none.
        int findParameter (const char* name)
        {
            for (int i = 0; i < plugin->numParams; ++i)
                if (parameterName (i) == name)
                    return i;

            return -1;
        }

        void setParameter (int index, float value)  { plugin->setParameter (plugin, index, value); }
        float getParameter (int index)              { return plugin->getParameter (plugin, index); }
        int numParameters() const noexcept          { return plugin->numParams; }

        // The whole state as a host saves it with a project (effGetChunk, index 0),
        // copied out: the plug-in frees its copy later.
        std::vector<char> getChunk()
        {
            void* data = nullptr;
            const auto size = dispatch (effGetChunk, 0, 0, &data);

            if (data == nullptr || size <= 0)
                return {};

            const auto* bytes = static_cast<const char*> (data);
            return { bytes, bytes + size };
        }

        void setChunk (std::vector<char> chunk)
        {
            dispatch (effSetChunk, 0, (t_fstPtrInt) chunk.size(), chunk.data());
        }

        void startProcess()                         { dispatch (effStartProcess); }
        void stopProcess()                          { dispatch (effStopProcess); }

        // The latency a host reads from the effect, whenever it likes.
        int initialDelay() const noexcept           { return plugin->initialDelay; }

        // Whether the host says it renders offline when asked; takes effect at the next resume.
        void setOffline (bool offline) noexcept     { processLevel.store (offline ? kVstProcessLevelOffline : kVstProcessLevelRealtime); }

        // Any answer to audioMasterGetCurrentProcessLevel: some hosts answer
        // processLevelUser while they render as fast as they can.
        static constexpr int processLevelUser = 1;   // fst leaves this constant a placeholder
        void setProcessLevel (int level) noexcept   { processLevel.store (level); }

        // What audioMasterGetTime answers (nullptr: no time info), and how often it was asked.
        void setTimeInfo (const VstTimeInfo* info) noexcept  { timeInfo.store (info); }
        int timeRequests() const noexcept                     { return timeRequestCount.load(); }

    private:
        static t_fstPtrInt hostCallback (AEffect* effect, int opcode, int, t_fstPtrInt, void*, float)
        {
            // JUCE asks for the version before the host has the effect.
            auto* self = effect != nullptr ? static_cast<Instance*> (effect->user) : nullptr;

            if (opcode == audioMasterVersion)
                return 2400;

            if (opcode == audioMasterGetTime && self != nullptr)
            {
                ++self->timeRequestCount;
                return reinterpret_cast<t_fstPtrInt> (self->timeInfo.load());
            }

            if (opcode == audioMasterGetCurrentProcessLevel && self != nullptr)
                return self->processLevel.load();

            return 0;
        }

        void* handle = nullptr;
        AEffect* plugin = nullptr;
        std::string openError;
        std::atomic<const VstTimeInfo*> timeInfo { nullptr };
        std::atomic<int> timeRequestCount { 0 };
        std::atomic<int> processLevel { kVstProcessLevelRealtime };
    };

    // A host's channel buffers of `frames` samples, each followed by a guard
    // zone, to tell a write past the block from one inside it.
    class Channels
    {
    public:
        static constexpr int guardSamples = 64;
        static constexpr float guardValue = -12345.5f;

        Channels (int numChannels, int framesToHold)
            : frames (framesToHold),
              data ((size_t) numChannels, std::vector<float> ((size_t) framesToHold + guardSamples, guardValue))
        {
            for (auto& channel : data)
                pointerList.push_back (channel.data());
        }

        float** pointers() noexcept        { return pointerList.data(); }
        float* operator[] (int channel)    { return data[(size_t) channel].data(); }
        int size() const noexcept          { return (int) data.size(); }

        // Every channel's block set by `sample (channel, index)`.
        template <typename Fn>
        void fill (Fn&& sample)
        {
            for (size_t ch = 0; ch < data.size(); ++ch)
                for (int i = 0; i < frames; ++i)
                    data[ch][(size_t) i] = sample ((int) ch, i);
        }

        bool guardsIntact() const
        {
            for (auto& channel : data)
                for (int i = frames; i < frames + guardSamples; ++i)
                    if (std::memcmp (&channel[(size_t) i], &guardValue, sizeof (float)) != 0)
                        return false;

            return true;
        }

        bool allFinite() const
        {
            for (auto& channel : data)
                for (int i = 0; i < frames; ++i)
                    if (! std::isfinite (channel[(size_t) i]))
                        return false;

            return true;
        }

    private:
        int frames;
        std::vector<std::vector<float>> data;
        std::vector<float*> pointerList;
    };

    // A deterministic test signal: a different tone per channel with a little
    // noise, so channels that are swapped or pieces that are misplaced show.
    inline float testSignal (int channel, long sample)
    {
        auto noise = (std::uint32_t) (sample * 2654435761u + (std::uint32_t) channel * 40503u);
        noise ^= noise >> 13;
        noise *= 0x5bd1e995u;
        noise ^= noise >> 15;
        const auto white = (float) (noise & 0xffff) / 65535.0f - 0.5f;
        return 0.4f * std::sin (0.01f * (float) (channel + 1) * (float) sample) + 0.1f * white;
    }
}
