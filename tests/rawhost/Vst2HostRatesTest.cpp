#include <gtest/gtest.h>

// The plug-in declares the VST2 types inside a namespace Vst2: declared the
// same way here, the host callback it calls has the type it calls it with.
namespace Vst2
{
#include <pluginterfaces/vst2.x/aeffect.h>
}

using namespace Vst2;

#include <chrono>
#include <climits>
#include <cmath>
#include <dlfcn.h>
#include <iostream>
#include <limits>
#include <string>
#include <sys/resource.h>
#include <vector>

// A VST2 host that announces a sample rate or a maximum block beyond every
// real one, then plays: the plug-in once sized its buffers from the figures
// (an int overflow at 1.5e10 Hz, a ring of one slot at 1.2 Hz, 14 GB for a
// block of 16,777,216, no return at all for 2^31-1). It must come back from
// effMainsChanged promptly with its memory bounded and play finite audio.
// JUCE's dispatcher takes a long long where the header has a long and is cast
// to the header's type: the call is sound on every ABI built here, but clang's
// function check sees two types and is left out of the calls into the plug-in.
#if defined (__clang__)
 #define QVK_RATES_VST2_CALL __attribute__ ((no_sanitize ("function")))
#else
 #define QVK_RATES_VST2_CALL
#endif

namespace
{
    t_fstPtrInt rateHostCallback (AEffect*, int opcode, int, t_fstPtrInt, void*, float)
    {
        return opcode == audioMasterVersion ? 2400 : 0;
    }

    long peakResidentKilobytes()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    }

    struct RateHostLibrary
    {
        RateHostLibrary() : handle (dlopen (QVK_VST2_PATH, RTLD_NOW | RTLD_LOCAL)) {}
        ~RateHostLibrary()
        {
            if (handle != nullptr)
                dlclose (handle);
        }

        QVK_RATES_VST2_CALL AEffect* create() const
        {
            using Entry = AEffect* (*) (audioMasterCallback);
            auto entry = handle != nullptr ? reinterpret_cast<Entry> (dlsym (handle, "VSTPluginMain")) : nullptr;
            return entry != nullptr ? entry (rateHostCallback) : nullptr;
        }

        void* handle;
    };

    QVK_RATES_VST2_CALL t_fstPtrInt dispatch (AEffect* effect, int opcode, int index, t_fstPtrInt value, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, nullptr, opt);
    }

    QVK_RATES_VST2_CALL void processReplacing (AEffect* effect, float** inputs, float** outputs, int frames)
    {
        effect->processReplacing (effect, inputs, outputs, frames);
    }
}

TEST (Vst2HostRates, AbsurdRatesAndBlocksPrepareBoundedAndPlayFinite)
{
    RateHostLibrary library;
    ASSERT_NE (library.handle, nullptr) << dlerror();

    const float rates[] = { 1.5e10f, 1.2f, std::numeric_limits<float>::quiet_NaN() };
    const int blocks[] = { INT_MAX, 16777216 };
    constexpr int frames = 512;

    for (float rate : rates)
    {
        for (int block : blocks)
        {
            const auto where = std::to_string (rate) + " Hz, block " + std::to_string (block);
            AEffect* effect = library.create();
            ASSERT_NE (effect, nullptr) << where;
            dispatch (effect, effOpen, 0, 0);

            const auto peakBefore = peakResidentKilobytes();
            const auto start = std::chrono::steady_clock::now();
            dispatch (effect, effSetSampleRate, 0, 0, rate);
            dispatch (effect, effSetBlockSize, 0, block);
            dispatch (effect, effMainsChanged, 0, 1);
            const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

            std::vector<std::vector<float>> ins ((size_t) effect->numInputs, std::vector<float> (frames));
            std::vector<std::vector<float>> outs ((size_t) effect->numOutputs, std::vector<float> (frames));
            std::vector<float*> inPointers, outPointers;
            for (auto& c : ins)
                inPointers.push_back (c.data());
            for (auto& c : outs)
                outPointers.push_back (c.data());

            bool finite = true;

            for (int b = 0; b < 8; ++b)
            {
                for (size_t c = 0; c < ins.size(); ++c)
                    for (int i = 0; i < frames; ++i)
                        ins[c][(size_t) i] = 0.5f * std::sin (0.01f * (float) (b * frames + i) + (float) c);

                processReplacing (effect, inPointers.data(), outPointers.data(), frames);

                for (const auto& c : outs)
                    for (float x : c)
                        finite = finite && std::isfinite (x);
            }

            const auto growthKilobytes = peakResidentKilobytes() - peakBefore;
            dispatch (effect, effMainsChanged, 0, 0);
            dispatch (effect, effClose, 0, 0);

            EXPECT_TRUE (finite) << where;
            // A prepare takes well under 2 s; sanitizers and a loaded machine need room.
            EXPECT_LT (seconds, 60.0) << where;
            // At the range's top (768 kHz, blocks of 65536) the default settings take some 60 MB.
            EXPECT_LT (growthKilobytes, 256L * 1024) << where;
            std::cout << where << ": prepared in " << seconds << " s, peak resident growth "
                      << (growthKilobytes >> 10) << " MB" << std::endl;
        }
    }
}
