#pragma once

#include <JuceHeader.h>

#include <array>

// The band-control parameter IDs of the three bands, shared process-wide
// through a juce::SharedResourcePointer. Positions are the control indexes.
struct BandCtrlParamIds
{
    enum Control { lim, mute, solo, byp, in, wid, pan, out, numControls };

    BandCtrlParamIds();

    std::array<juce::StringArray, 3> ids;
};
