#pragma once

#include <JuceHeader.h>

#include <cstdlib>
#include <string>

namespace testhelpers
{
    // An environment variable set while it lives, then put back as it was:
    // its old value, or unset when it had none. The raw form takes bytes
    // (which need not be UTF-8), or null to unset the variable meanwhile.
    struct ScopedEnvVar
    {
        ScopedEnvVar (const char* variableName, const juce::String& value)
            : ScopedEnvVar (variableName, value.toRawUTF8())
        {
        }

        ScopedEnvVar (const char* variableName, const char* rawValue) : name (variableName)
        {
            if (const char* old = std::getenv (name))
            {
                previous = old;
                hadValue = true;
            }

            if (rawValue != nullptr)
                setenv (name, rawValue, 1);
            else
                unsetenv (name);
        }

        ~ScopedEnvVar()
        {
            if (hadValue)
                setenv (name, previous.c_str(), 1);
            else
                unsetenv (name);
        }

        const char* name;
        std::string previous;
        bool hadValue = false;

        JUCE_DECLARE_NON_COPYABLE (ScopedEnvVar)
    };
}
