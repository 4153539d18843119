#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/MessageLoop.h"
#include "common/TestPaths.h"

#include <pluginterfaces/vst2.x/aeffect.h>

#include <atomic>
#include <dlfcn.h>
#include <mutex>
#include <vector>

// A bare VST2 host on the built library: the opcodes and flags the plug-in
// sends and reports, read as a VST 2.4 host reads them.
namespace
{
    constexpr int limiterIndex = 489;   // "master_bandctrl_lim" in the host's list

    struct HostLog
    {
        std::mutex lock;
        std::vector<int> opcodes;

        bool has (int opcode)
        {
            const std::lock_guard<std::mutex> sl (lock);
            return std::find (opcodes.begin(), opcodes.end(), opcode) != opcodes.end();
        }
    };

    HostLog hostLog;

    t_fstPtrInt hostCallback (AEffect*, int opcode, int, t_fstPtrInt, void*, float)
    {
        {
            const std::lock_guard<std::mutex> sl (hostLog.lock);
            hostLog.opcodes.push_back (opcode);
        }

        if (opcode == audioMasterVersion)
            return 2400;

        return 0;
    }

    struct Vst2Library
    {
        Vst2Library()
        {
            handle = dlopen (testpaths::vst2Library().getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

            if (handle == nullptr)
                return;

            using Entry = AEffect* (*) (audioMasterCallback);

            if (auto entry = reinterpret_cast<Entry> (dlsym (handle, "VSTPluginMain")))
                effect = entry (hostCallback);
        }

        ~Vst2Library()
        {
            if (effect != nullptr)
            {
                dispatch (effMainsChanged, 0, 0);
                dispatch (effClose, 0, 0);
            }

            if (handle != nullptr)
                dlclose (handle);
        }

        t_fstPtrInt dispatch (int opcode, int index, t_fstPtrInt value, void* ptr = nullptr, float opt = 0.0f)
        {
            return effect->dispatcher (effect, opcode, index, value, ptr, opt);
        }

        void* handle = nullptr;
        AEffect* effect = nullptr;
    };
}

TEST (Vst2Protocol, PinsReportTheirFlagsAndALatencyChangeReachesTheHostAsIOChanged)
{
    constexpr int blockSize = 256;
    Vst2Library plugin;
    ASSERT_NE (plugin.effect, nullptr) << dlerror();

    auto* effect = plugin.effect;
    plugin.dispatch (effOpen, 0, 0);
    plugin.dispatch (effSetSampleRate, 0, 0, nullptr, 48000.0f);
    plugin.dispatch (effSetBlockSize, 0, blockSize);
    plugin.dispatch (effMainsChanged, 0, 1);

    // Left of a stereo pair: active, stereo, speaker arrangement given; right: active, arrangement.
    constexpr int leftFlags = kVstPinIsActive | kVstPinIsStereo | kVstPinUseSpeaker;
    constexpr int rightFlags = kVstPinIsActive | kVstPinUseSpeaker;
    ASSERT_GE (effect->numInputs, 2);
    ASSERT_EQ (effect->numOutputs, 2);

    for (int opcode : { effGetInputProperties, effGetOutputProperties })
    {
        for (int pin = 0; pin < 2; ++pin)
        {
            VstPinProperties properties {};
            EXPECT_EQ (plugin.dispatch (opcode, pin, 0, &properties), 1);
            EXPECT_EQ (properties.flags, pin == 0 ? leftFlags : rightFlags) << "opcode " << opcode << ", pin " << pin;
        }
    }

    for (int pin = 2; pin < effect->numInputs; ++pin)   // the sidechain
    {
        VstPinProperties properties {};
        EXPECT_EQ (plugin.dispatch (effGetInputProperties, pin, 0, &properties), 1);
        EXPECT_NE (properties.flags & kVstPinIsActive, 0) << "sidechain pin " << pin;
    }

    EXPECT_EQ (effect->initialDelay, 0);

    // The limiter's look-ahead becomes latency; the host hears of it through
    // audioMasterIOChanged, and reads the new delay from the effect.
    effect->setParameter (effect, limiterIndex, 1.0f);

    std::vector<std::vector<float>> channels ((size_t) juce::jmax (effect->numInputs, effect->numOutputs),
                                              std::vector<float> (blockSize, 0.0f));
    std::vector<float*> pointers;

    for (auto& channel : channels)
        pointers.push_back (channel.data());

    const bool told = testhelpers::runMessageLoopUntil ([&]
    {
        effect->processReplacing (effect, pointers.data(), pointers.data(), blockSize);
        plugin.dispatch (effEditIdle, 0, 0);   // drives the plug-in's message loop on Linux
        return hostLog.has (audioMasterIOChanged);
    }, 10000);

    EXPECT_TRUE (told);
    EXPECT_EQ (audioMasterIOChanged, 13);
    EXPECT_GT (effect->initialDelay, 0);

    // fst's placeholders are numbered from 100000; none may reach a host.
    const std::lock_guard<std::mutex> sl (hostLog.lock);
    for (auto opcode : hostLog.opcodes)
        EXPECT_LT (opcode, 100000);
}

// effString2Parameter: the host's text for a parameter. Any text gives a finite
// value within 0..1; a number is taken as written.
TEST (Vst2Protocol, TextForAParameterGivesAFiniteValueWithinRange)
{
    Vst2Library plugin;
    ASSERT_NE (plugin.effect, nullptr) << dlerror();
    plugin.dispatch (effOpen, 0, 0);

    auto* effect = plugin.effect;
    constexpr int knob = 10;   // "low_unit1_knob1", 0..1

    for (auto* text : { "nan", "-inf", "inf", "1e999999999999", "7E5803759315", "abc", "" })
    {
        for (int index : { 4, knob, 20, 612 })
        {
            EXPECT_EQ (plugin.dispatch (effString2Parameter, index, 0, const_cast<char*> (text)), 1);
            const auto value = effect->getParameter (effect, index);
            EXPECT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f) << index << " \"" << text << "\": " << value;
        }
    }

    plugin.dispatch (effString2Parameter, knob, 0, const_cast<char*> ("0.25"));
    EXPECT_FLOAT_EQ (effect->getParameter (effect, knob), 0.25f);
}
