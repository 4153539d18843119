/*
 * Applies one mute or solo change to the six flag bits and works out the other switches it forces.
 * handle() computes the new word with afterMute or afterSolo, stores it by compare-and-swap, and
 * only then reports the knock-on changes to the setter, so a setter that feeds them straight back
 * finds them already stored. after() runs the same rules on a given word without storing or
 * reporting anything.
 */
#include "core/BandMuteSolo.h"

void BandMuteSolo::handle (int position, bool on, ParameterSetter& setter)
{
    if (position < 0 || position >= numPositions)
        return;

    const int band = position / 2;
    auto before = flags.load();
    std::uint32_t after;
    KnockOn knockOn;

    // On failure compare_exchange_weak reloads before, so the change is recomputed from whatever
    // another thread stored; knockOn is cleared so that a retry does not report a change twice. An
    // unchanged word is never stored.
    do
    {
        knockOn.count = 0;
        after = position % 2 == 0 ? afterMute (before, band, on, knockOn)
                                  : afterSolo (before, band, on, knockOn);
    }
    while (after != before && ! flags.compare_exchange_weak (before, after));

    for (int i = 0; i < knockOn.count; ++i)
        setter.setMuteSoloParameter (knockOn.changes[(size_t) i].first, knockOn.changes[(size_t) i].second ? 1.0f : 0.0f);
}

std::uint32_t BandMuteSolo::after (std::uint32_t state, int position, bool on) noexcept
{
    if (position < 0 || position >= numPositions)
        return state;

    KnockOn unused;
    return position % 2 == 0 ? afterMute (state, position / 2, on, unused)
                             : afterSolo (state, position / 2, on, unused);
}

std::uint32_t BandMuteSolo::afterMute (std::uint32_t state, int band, bool on, KnockOn& knockOn) noexcept
{
    const auto mute = bit (mutePosition (band)), solo = bit (soloPosition (band));

    if (((state & mute) != 0) == on)
        return state;

    // Touching a band's mute in either direction ends its solo.
    state = on ? (state | mute) : (state & ~mute);

    if ((state & solo) != 0)
    {
        state &= ~solo;
        knockOn.add (soloPosition (band), false);
    }

    return state;
}

std::uint32_t BandMuteSolo::afterSolo (std::uint32_t state, int band, bool on, KnockOn& knockOn) noexcept
{
    if (((state & bit (soloPosition (band))) != 0) == on)
        return state;

    // At most two other solos are cleared here, then the band's own mute and the two other mutes,
    // so KnockOn's five places are never exceeded.
    for (int other = 0; other < numBands; ++other)
    {
        if (other != band && (state & bit (soloPosition (other))) != 0)
        {
            state &= ~bit (soloPosition (other));
            knockOn.add (soloPosition (other), false);
        }
    }

    state = on ? (state | bit (soloPosition (band))) : (state & ~bit (soloPosition (band)));

    if ((state & bit (mutePosition (band))) != 0)
    {
        state &= ~bit (mutePosition (band));
        knockOn.add (mutePosition (band), false);
    }

    // Soloing mutes the others; unsoloing unmutes them, also when muted by hand before.
    for (int other = 0; other < numBands; ++other)
    {
        if (other != band)
        {
            // Each other mute is reported, even when it already had that value. Example from 0:
            // soloing mid (position 3) sets bits 0, 3 and 4 (25) and reports positions 0 and 4 as
            // on. Unsoloing mid clears all three again.
            state = on ? (state | bit (mutePosition (other))) : (state & ~bit (mutePosition (other)));
            knockOn.add (mutePosition (other), on);
        }
    }

    return state;
}
