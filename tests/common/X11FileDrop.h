#pragma once

#include <JuceHeader.h>

#include <string>

namespace juce
{
    // The patched X11 drop handling's own reading of a text/uri-list
    // (cmake/juce-patches/juce_gui_basics.cmake): the list of local files it
    // hands to a drop target.
    StringArray localFilesFromUriList (const void* data, size_t size);
}

// The file list that JUCE's X11 drop handling hands to a drop target, from the
// selection data a drag source sends as text/uri-list: one "file:" URI per
// line, non-ASCII bytes %-escaped or, from a careless source, raw.
namespace testhelpers
{
    inline juce::StringArray filesFromUriList (const void* data, size_t size)
    {
        return juce::localFilesFromUriList (data, size);
    }

    inline juce::StringArray filesFromUriList (const std::string& uriList)
    {
        return filesFromUriList (uriList.data(), uriList.size());
    }
}
