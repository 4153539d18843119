#include "core/BandMuteSolo.h"

void BandMuteSolo::handle (int position, bool on, ParameterSetter& setter)
{
    if (position < 0 || position >= numPositions)
        return;

    const int band = position / 2;

    if (position % 2 == 0)
        handleMute (band, on, setter);
    else
        handleSolo (band, on, setter);
}

void BandMuteSolo::handleMute (int band, bool on, ParameterSetter& setter)
{
    if (muted (band) == on)
        return;

    // Touching a band's mute in either direction ends its solo.
    muted (band) = on;

    if (soloed (band))
    {
        soloed (band) = false;
        setter.setMuteSoloParameter (soloPosition (band), 0.0f);
    }
}

void BandMuteSolo::handleSolo (int band, bool on, ParameterSetter& setter)
{
    if (soloed (band) == on)
        return;

    for (int other = 0; other < numBands; ++other)
    {
        if (other != band && soloed (other))
        {
            soloed (other) = false;
            setter.setMuteSoloParameter (soloPosition (other), 0.0f);
        }
    }

    soloed (band) = on;

    if (muted (band))
    {
        muted (band) = false;
        setter.setMuteSoloParameter (mutePosition (band), 0.0f);
    }

    // Soloing mutes the others; unsoloing unmutes them, also when muted by hand before.
    for (int other = 0; other < numBands; ++other)
    {
        if (other != band)
        {
            muted (other) = on;
            setter.setMuteSoloParameter (mutePosition (other), on ? 1.0f : 0.0f);
        }
    }
}
