#pragma once

#include <JuceHeader.h>

#include <cctype>
#include <string>
#include <unistd.h>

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

    // This machine's name as gethostname() gives it (a drag source following
    // XDND puts it in its file URIs), and the same in upper case.
    inline std::string localHostName()
    {
        char name[256] = {};
        return ::gethostname (name, sizeof (name) - 1) == 0 ? std::string (name) : std::string();
    }

    inline std::string upperCase (std::string text)
    {
        for (auto& c : text)
            c = (char) std::toupper ((unsigned char) c);

        return text;
    }
}
