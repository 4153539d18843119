#pragma once

#include <JuceHeader.h>

#include "core/UserHome.h"

#include <optional>
#include <string>

namespace testhelpers
{
    // The password database's answer for the account's home while it lives
    // (nullopt: it has none), in place of the real one: a test cannot change
    // the real database, and must never fall back to the real user's home.
    struct ScopedAccountHome
    {
        explicit ScopedAccountHome (std::optional<std::string> home)
        {
            answer() = std::move (home);
            previous = UserHome::setAccountHomeLookup (&lookup);
        }

        ~ScopedAccountHome()
        {
            UserHome::setAccountHomeLookup (previous);
            answer().reset();
        }

        static std::optional<std::string>& answer()
        {
            static std::optional<std::string> stored;
            return stored;
        }

        static std::optional<std::string> lookup() { return answer(); }

        UserHome::AccountHomeLookup previous = nullptr;

        JUCE_DECLARE_NON_COPYABLE (ScopedAccountHome)
    };
}
