#pragma once

#include <JuceHeader.h>

#include <cstdlib>

namespace testhelpers
{
    // An environment variable set while it lives, then put back as it was:
    // its old value, or unset when it had none.
    struct ScopedEnvVar
    {
        ScopedEnvVar (const char* variableName, const juce::String& value) : name (variableName)
        {
            if (const char* old = std::getenv (name))
            {
                previous = old;
                hadValue = true;
            }

            setenv (name, value.toRawUTF8(), 1);
        }

        ~ScopedEnvVar()
        {
            if (hadValue)
                setenv (name, previous.toRawUTF8(), 1);
            else
                unsetenv (name);
        }

        const char* name;
        juce::String previous;
        bool hadValue = false;

        JUCE_DECLARE_NON_COPYABLE (ScopedEnvVar)
    };
}
