#pragma once

#include <JuceHeader.h>

// The file list that JUCE's X11 drop handling hands to a drop target, made with
// the calls it makes (juce_linux_X11_DragAndDrop.cpp, handleDragAndDropSelection)
// from the selection data a drag source sends as text/uri-list: one
// "file://" URL per line, non-ASCII bytes %-escaped or, from a careless
// source, raw.
namespace testhelpers
{
    inline juce::StringArray filesFromUriList (const void* data, size_t size)
    {
        juce::StringArray lines;
        lines.addLines (juce::MemoryBlock (data, size).toString());

        juce::StringArray files;
        for (const auto& line : lines)
            files.add (juce::URL::removeEscapeChars (line.replace ("+", "%2B").replace ("file://", juce::String(), true)));

        files.trim();
        files.removeEmptyStrings();
        return files;
    }

    inline juce::StringArray filesFromUriList (const std::string& uriList)
    {
        return filesFromUriList (uriList.data(), uriList.size());
    }
}
