#pragma once

#include <JuceHeader.h>

#include "common/ScopedEnvVar.h"

namespace testhelpers
{
    // HOME set to a new, empty folder while it lives, as on a first run on a
    // new machine: no settings file and no preset folders. Every location the
    // plug-in derives from the home folder follows it.
    struct ScopedFreshHome
    {
        ScopedFreshHome()
        {
            home.createDirectory();
        }

        ~ScopedFreshHome()
        {
            home.deleteRecursively();
        }

        juce::TemporaryFile holder { "home" };
        const juce::File home { holder.getFile() };
        ScopedEnvVar homeVariable { "HOME", home.getFullPathName() };

        JUCE_DECLARE_NON_COPYABLE (ScopedFreshHome)
    };
}
