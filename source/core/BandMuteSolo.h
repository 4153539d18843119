#pragma once

#include <JuceHeader.h>

#include <array>
#include <atomic>
#include <cstdint>

// Band mute and solo. Solo is exclusive and exists only as mutes of the other
// bands: the band engines receive mute flags, nothing else.
//
// Positions follow the parameter pairs: 0 low mute, 1 low solo, 2 mid mute,
// 3 mid solo, 4 high mute, 5 high solo.
//
// The six flags live in one atomic word, so a change from any thread (the
// host's, the audio thread, the editor's) is taken in without a lock. The
// knock-on changes to other switches are only reported to the setter, in the
// order the host is to see them; the caller decides where they are sent from.
class BandMuteSolo
{
public:
    // Receives each knock-on change: one of the six switches to a plain value
    // (0 or 1). If the setter sets the parameter at once, the change comes back
    // into handle() and finds nothing to do: the flags are stored first.
    struct ParameterSetter
    {
        virtual ~ParameterSetter() = default;
        virtual void setMuteSoloParameter (int position, float plainValue) = 0;
    };

    static constexpr int numPositions = 6;
    static constexpr int numBands = 3;

    void handle (int position, bool on, ParameterSetter& setter);

    // The whole combination as bits (bit n: position n), the combination after
    // one change (knock-on changes included), and taking a combination at once
    // without knock-on changes, for a state being applied.
    std::uint32_t state() const noexcept { return flags.load(); }
    static std::uint32_t after (std::uint32_t state, int position, bool on) noexcept;
    void setState (std::uint32_t newState) noexcept { flags.store (newState & ((1u << numPositions) - 1)); }
    static bool isOn (std::uint32_t state, int position) noexcept { return (state & bit (position)) != 0; }

    bool isOn (int position) const noexcept { return (flags.load() & bit (position)) != 0; }
    bool isMuted (int band) const noexcept  { return isOn (mutePosition (band)); }
    bool isSoloed (int band) const noexcept { return isOn (soloPosition (band)); }

    static constexpr int mutePosition (int band) noexcept { return band * 2; }
    static constexpr int soloPosition (int band) noexcept { return band * 2 + 1; }

private:
    static constexpr std::uint32_t bit (int position) noexcept { return 1u << position; }

    // At most five: the other band's solo, the band's own mute, two other mutes.
    struct KnockOn
    {
        std::array<std::pair<int, bool>, 5> changes {};
        int count = 0;

        void add (int position, bool on) noexcept { changes[(size_t) count++] = { position, on }; }
    };

    static std::uint32_t afterMute (std::uint32_t state, int band, bool on, KnockOn& knockOn) noexcept;
    static std::uint32_t afterSolo (std::uint32_t state, int band, bool on, KnockOn& knockOn) noexcept;

    // Bit n holds the switch at position n; always equal to the switches once
    // the knock-on changes have been applied.
    std::atomic<std::uint32_t> flags { 0 };
};
