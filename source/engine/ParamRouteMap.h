#pragma once

#include <JuceHeader.h>

#include <unordered_map>

// A lookup from parameter ID to where its value goes, filled once on the
// message thread at construction. Finding a route hashes the ID and compares
// whole strings: no allocation, no lock, no scan of ID lists on the audio thread.
template <typename Route>
class ParamRouteMap
{
public:
    // The first route given for an ID is kept, as the first matching list wins.
    void add (const juce::String& id, Route route) { routes.emplace (id, route); }

    // Returns the fallback when no route holds the ID.
    Route find (const juce::String& id, Route fallback = {}) const noexcept
    {
        const auto it = routes.find (id);
        return it == routes.end() ? fallback : it->second;
    }

    size_t size() const noexcept { return routes.size(); }

private:
    std::unordered_map<juce::String, Route> routes;
};
