#include <gtest/gtest.h>

#include "RawVst2Host.h"

#include <cstddef>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

// The VST2 time info as a host hands it over: 88 bytes, the SMPTE fields before
// the flags. The plug-in and JUCE's VST host in the host tests are both built
// on this declaration, so a host's frame rate and offset must read back from
// the offsets and values every VST 2.4 host writes.
static_assert (sizeof (VstTimeInfo) == 88);
static_assert (offsetof (VstTimeInfo, cycleEndPos) == 56);
static_assert (offsetof (VstTimeInfo, timeSigNumerator) == 64);
static_assert (offsetof (VstTimeInfo, timeSigDenominator) == 68);
static_assert (offsetof (VstTimeInfo, smpteOffset) == 72);
static_assert (offsetof (VstTimeInfo, smpteFrameRate) == 76);
static_assert (offsetof (VstTimeInfo, samplesToNextClock) == 80);
static_assert (offsetof (VstTimeInfo, flags) == 84);

static_assert (kVstSmpte24fps == 0 && kVstSmpte25fps == 1 && kVstSmpte2997fps == 2 && kVstSmpte30fps == 3
               && kVstSmpte2997dfps == 4 && kVstSmpte30dfps == 5 && kVstSmpteFilm16mm == 6 && kVstSmpteFilm35mm == 7
               && kVstSmpte239fps == 10 && kVstSmpte249fps == 11 && kVstSmpte599fps == 12 && kVstSmpte60fps == 13);

static_assert (kVstTransportChanged == 1 && kVstTransportPlaying == 2 && kVstTransportCycleActive == 4
               && kVstTransportRecording == 8 && kVstAutomationWriting == 64 && kVstAutomationReading == 128
               && kVstNanosValid == 256 && kVstPpqPosValid == 512 && kVstTempoValid == 1024
               && kVstBarsValid == 2048 && kVstCyclePosValid == 4096 && kVstTimeSigValid == 8192
               && kVstSmpteValid == 16384 && kVstClockValid == 32768);

namespace
{
    // A time info whose last byte is the last readable one: the page after it
    // is mapped with no access, so a read past the struct faults at once.
    class TimeInfoAtPageEnd
    {
    public:
        TimeInfoAtPageEnd()
            : pageSize ((size_t) sysconf (_SC_PAGESIZE)),
              pages (mmap (nullptr, 2 * pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))
        {
            if (pages == MAP_FAILED || mprotect (static_cast<char*> (pages) + pageSize, pageSize, PROT_NONE) != 0)
                return;

            info = new (static_cast<char*> (pages) + pageSize - sizeof (VstTimeInfo)) VstTimeInfo {};
        }

        ~TimeInfoAtPageEnd()
        {
            if (pages != MAP_FAILED)
                munmap (pages, 2 * pageSize);
        }

        VstTimeInfo* get() const noexcept { return info; }

    private:
        size_t pageSize;
        void* pages;
        VstTimeInfo* info = nullptr;
    };
}

TEST (RawVst2TimeInfo, AStructEndingAtAnUnreadablePageIsReadWithinItsBytes)
{
    TimeInfoAtPageEnd timeInfo;
    ASSERT_NE (timeInfo.get(), nullptr) << "mmap or mprotect failed";

    auto& info = *timeInfo.get();
    info.samplePos = 96000.0;
    info.sampleRate = 48000.0;
    info.ppqPos = 4.0;
    info.tempo = 120.0;
    info.barStartPos = 4.0;
    info.timeSigNumerator = 4;
    info.timeSigDenominator = 4;
    info.smpteOffset = 80 * 25 * 2;
    info.smpteFrameRate = kVstSmpte25fps;
    info.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstBarsValid
               | kVstTimeSigValid | kVstSmpteValid;

    constexpr int blockSize = 256;
    rawvst2::Instance plugin;
    ASSERT_TRUE (plugin.isOpen()) << plugin.error();
    plugin.setTimeInfo (&info);
    plugin.start (48000.0f, blockSize);

    // Blocks as announced, then longer ones, whose pieces each take a copy of
    // the struct moved on to their first sample.
    constexpr int longBlock = 4 * blockSize + 7;
    rawvst2::Channels in (plugin.numInputs(), longBlock), out (plugin.numOutputs(), longBlock);
    in.fill ([] (int ch, int i) { return rawvst2::testSignal (ch, i); });

    for (const int frames : { blockSize, blockSize, blockSize, blockSize, longBlock, longBlock })
    {
        plugin.process (in.pointers(), out.pointers(), frames);
        info.samplePos += frames;
    }

    EXPECT_GT (plugin.timeRequests(), 0) << "the plug-in never asked for the time info";
    EXPECT_TRUE (out.allFinite());
}
