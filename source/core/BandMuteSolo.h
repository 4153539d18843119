#pragma once

#include <JuceHeader.h>

#include <array>

// Band mute and solo. Solo is exclusive and exists only as mutes of the other
// bands: the band engines receive mute flags, nothing else.
//
// Positions follow the parameter pairs: 0 low mute, 1 low solo, 2 mid mute,
// 3 mid solo, 4 high mute, 5 high solo.
class BandMuteSolo
{
public:
    // Sets one of the six mute/solo parameters to a plain value (0 or 1). The
    // change may come back into handle() before the call returns; each flag is
    // stored before its parameter is set, so the nested call finds nothing to do.
    struct ParameterSetter
    {
        virtual ~ParameterSetter() = default;
        virtual void setMuteSoloParameter (int position, float plainValue) = 0;
    };

    static constexpr int numPositions = 6;
    static constexpr int numBands = 3;


    void handle (int position, bool on, ParameterSetter& setter);

    bool isMuted (int band) const noexcept  { return flags[(size_t) band]; }
    bool isSoloed (int band) const noexcept { return flags[(size_t) (numBands + band)]; }

    static constexpr int mutePosition (int band) noexcept { return band * 2; }
    static constexpr int soloPosition (int band) noexcept { return band * 2 + 1; }

private:
    void handleMute (int band, bool on, ParameterSetter& setter);
    void handleSolo (int band, bool on, ParameterSetter& setter);

    bool& muted (int band) noexcept  { return flags[(size_t) band]; }
    bool& soloed (int band) noexcept { return flags[(size_t) (numBands + band)]; }

    // Low mute, mid mute, high mute, low solo, mid solo, high solo: always
    // equal to their parameters once a change has been handled.
    std::array<bool, 6> flags {};
};
