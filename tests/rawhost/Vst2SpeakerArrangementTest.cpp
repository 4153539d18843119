#include <gtest/gtest.h>

#include "RawVst2Host.h"

#include <chrono>
#include <climits>

// effSetSpeakerArrangement with counts no pin can take: refused before any
// channel set is made from the count (two billion channels once took seconds
// and hundreds of megabytes), while the arrangements the plug-in plays are
// still taken.
TEST (RawVst2SpeakerArrangement, CountsNoPinCanTakeAreRefusedAtOnce)
{
    struct Case
    {
        const char* what;
        int inType, inChannels, outType, outChannels;
        t_fstPtrInt expected;
    };

    const Case cases[] = {
        { "user-defined input of 2^31-1", kSpeakerArrUserDefined, INT_MAX, kSpeakerArrStereo, 2, 0 },
        { "unknown type 1000 input of 2^31-1", 1000, INT_MAX, kSpeakerArrStereo, 2, 0 },
        { "user-defined output of 2^31-1", kSpeakerArrStereo, 2, kSpeakerArrUserDefined, INT_MAX, 0 },
        { "unknown type 1000 output of 2^31-1", kSpeakerArrStereo, 2, 1000, INT_MAX, 0 },
        { "unknown type 1000 input of 3", 1000, 3, kSpeakerArrStereo, 2, 0 },
        { "mono in, stereo out", kSpeakerArrMono, 1, kSpeakerArrStereo, 2, 1 },
        { "stereo in, stereo out", kSpeakerArrStereo, 2, kSpeakerArrStereo, 2, 1 },
    };

    rawvst2::Instance plugin;
    ASSERT_TRUE (plugin.isOpen()) << plugin.error();

    for (const auto& c : cases)
    {
        VstSpeakerArrangement in {}, out {};
        in.type = c.inType;
        in.numChannels = c.inChannels;
        out.type = c.outType;
        out.numChannels = c.outChannels;

        const auto started = std::chrono::steady_clock::now();
        const auto result = plugin.dispatch (effSetSpeakerArrangement, 0, reinterpret_cast<t_fstPtrInt> (&in), &out);
        const auto elapsed = std::chrono::steady_clock::now() - started;

        EXPECT_EQ (result, c.expected) << c.what;
        // Generous for a loaded machine; building the channel set took seconds.
        EXPECT_LT (elapsed, std::chrono::milliseconds (250)) << c.what;
    }
}
