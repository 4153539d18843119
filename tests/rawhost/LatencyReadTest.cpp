#include <gtest/gtest.h>

#include "HostRender.h"

#include <functional>
#include <optional>

// The latency a host reads (VST2 initialDelay, VST3 getLatencySamples) before
// the first block: hosts read it right after preparing and right after
// restoring a project, and line up every track by it. The master limiter's
// look-ahead, int (0.001 * rate) samples while it is on, is the plug-in's
// latency; it was reported only once a block had played, so a host read 0
// after a restore with the limiter on, and the old rate's figure after a
// restart at a new rate.
namespace
{
    using namespace rawhost;

    struct Case
    {
        const char* what;
        std::function<void (Session&, const std::vector<char>& limiterOnState, const std::vector<char>& limiterOffState)> steps;
        int expected;
        std::optional<double> startAgainAt;   // the steps leave the plug-in off: on again before the next block
    };

    const Case cases[] = {
        { "restored with the limiter on, then started at 48 kHz",
          [] (Session& s, auto& on, auto&) { s.restore (on); s.start (48000.0, 512); }, 48, {} },
        { "started at 44.1 kHz, then restored with the limiter on",
          [] (Session& s, auto& on, auto&) { s.start (44100.0, 8192); s.restore (on); }, 44, {} },
        { "played at 48 kHz, off, then restored with the limiter on",
          [] (Session& s, auto& on, auto&) { s.start (48000.0, 512); s.play (1, 512); s.stop(); s.restore (on); }, 48, 48000.0 },
        { "started at 44.1 kHz with the limiter on and played, then 96 kHz sent while on",
          [] (Session& s, auto& on, auto&) { s.start (44100.0, 8192); s.restore (on); s.play (1, 512); s.sendFigures (96000.0, 8192); }, 96, {} },
        { "started at 44.1 kHz with the limiter on and played, then restarted at 96 kHz",
          [] (Session& s, auto& on, auto&) { s.start (44100.0, 8192); s.restore (on); s.play (1, 512); s.restart (96000.0, 8192); }, 96, {} },
        { "played with the limiter on, then restored with it off",
          [] (Session& s, auto& on, auto& off) { s.start (44100.0, 8192); s.restore (on); s.play (1, 512); s.restore (off); }, 0, {} },
    };
}

// Read right after the steps, and again once the next block has played: both
// are the latency that block applies.
TEST (LatencyRead, TheLatencyIsReportedBeforeTheBlockThatAppliesIt)
{
    for (const auto format : { Format::vst2, Format::vst3 })
    {
        const auto limiterOnState = stateWith (format, limiterOn);
        const auto limiterOffState = stateWith (format, limiterOff);
        ASSERT_FALSE (limiterOnState.empty() || limiterOffState.empty()) << name (format);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (name (format)) + ": " + c.what);
            auto session = openSession (format);
            ASSERT_TRUE (session->isOpen());

            c.steps (*session, limiterOnState, limiterOffState);
            EXPECT_EQ (session->latency(), c.expected) << "before the next block";

            if (c.startAgainAt)
                session->start (*c.startAgainAt, 512);

            session->play (1, 512);
            EXPECT_EQ (session->latency(), c.expected) << "once it has played";
        }
    }
}
