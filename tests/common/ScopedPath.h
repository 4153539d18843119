#pragma once

#include <JuceHeader.h>

#include "common/ScopedEnvVar.h"

namespace testhelpers
{
    // PATH set to one folder of the test's own while it lives: the programs the
    // plug-in starts (xdg-open) are the test's, or missing.
    struct ScopedPath
    {
        explicit ScopedPath (const juce::File& folder) : path ("PATH", folder.getFullPathName()) {}

        ScopedEnvVar path;
    };
}
