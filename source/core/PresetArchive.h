#pragma once

#include <JuceHeader.h>

// A preset on disk: a zip archive "<name>.zip" holding one entry "<name>.qvpreset"
// with the state element as XML text.
namespace PresetArchive
{
    constexpr const char* archiveExtension = ".zip";
    constexpr const char* entryExtension = ".qvpreset";
    constexpr int compressionLevel = 1;
    constexpr int outputBufferBytes = 16384;

    // A preset entry is a state element (about 25 kB); whatever an entry
    // claims, no more than this is inflated (the parser takes no more either).
    constexpr juce::int64 maxEntryBytes = 1024 * 1024;

    // A stored entry of the largest size plus the zip headers; anything bigger
    // cannot be a preset and is refused before the zip reader opens it.
    constexpr juce::int64 maxArchiveBytes = maxEntryBytes + 64 * 1024;
    bool hasPlausibleArchiveSize (const juce::File& archive);

    // The document element of the archive's first entry, whatever its name and
    // tag; nothing for an unreadable, empty or oversized archive, an oversized
    // entry or text that is not XML.
    std::unique_ptr<juce::XmlElement> readFirstEntry (const juce::File& archive);

    // Zips looseFile (stored under its file name) into archive. The archive is
    // built in a temporary file beside it and moved over the old one only once
    // complete, so a failed write leaves an existing archive untouched.
    bool packLooseFile (const juce::File& looseFile, const juce::File& archive);
}
