#pragma once

#include <JuceHeader.h>

#include <cstdlib>

namespace testhelpers
{
    // HOME set to a new, empty folder while it lives, as on a first run on a
    // new machine: no settings file and no preset folders. Every location the
    // plug-in derives from the home folder follows it.
    struct ScopedFreshHome
    {
        ScopedFreshHome()
        {
            if (const char* old = std::getenv ("HOME"))
                previous = old;

            home.createDirectory();
            setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        }

        ~ScopedFreshHome()
        {
            if (previous.isNotEmpty())
                setenv ("HOME", previous.toRawUTF8(), 1);
            else
                unsetenv ("HOME");

            home.deleteRecursively();
        }

        juce::TemporaryFile holder { "home" };
        const juce::File home { holder.getFile() };
        juce::String previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedFreshHome)
    };
}
