#pragma once

#include <JuceHeader.h>

#include <cstdlib>

namespace testhelpers
{
    // PATH set to one folder of the test's own while it lives: the programs the
    // plug-in starts (xdg-open) are the test's, or missing.
    struct ScopedPath
    {
        explicit ScopedPath (const juce::File& folder)
        {
            if (const char* old = std::getenv ("PATH"))
                previous = old;
            setenv ("PATH", folder.getFullPathName().toRawUTF8(), 1);
        }

        ~ScopedPath() { setenv ("PATH", previous.toRawUTF8(), 1); }

        juce::String previous;
    };
}
