#pragma once

#include <cstddef>

// The VST3 build's component state as it arrives from the host, before JUCE's
// VST3 wrapper unpacks it. So that the VST3 build can stand in for the VST2
// one, the wrapper accepts a VST2 bank ("VstW" header, "CcnK" bank), a bare
// bank, or a whole ".vstpreset" file ("VST3"), and takes a "JUCEPrivateData"
// trailer off the end; it trusts every offset and length these declare. This
// check walks the same framing with bounds, so the wrapper only ever sees
// state whose declared sizes fit the data.
namespace Vst3StateFraming
{
    // No state of this plug-in comes near it (the state element is about 25 kB).
    constexpr std::size_t maxStateBytes = 8 * 1024 * 1024;

    bool isSafe (const void* data, std::size_t size) noexcept;
}
