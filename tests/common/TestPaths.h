#pragma once

#include <BuiltPaths.h>
#include <JuceHeader.h>

#include <cstdlib>
#include <cstring>
#include <limits>

// The one way the tests take a path that comes from outside the program, from
// the build (BuiltPaths.h) or from the environment: as the file system's bytes,
// which are UTF-8 here, whatever letters a checkout's or a home's folders hold.
// A juce::String made straight from a char* would read each byte as a letter
// of its own ("ö" as "Ã¶") and name a file that is not there.
namespace testpaths
{
    // The file that `bytes` name, relative ones below the working folder. Bytes
    // that are not UTF-8 name no file JUCE could reach: an empty File, which a
    // test then reports as missing.
    inline juce::File fromBytes (const char* bytes)
    {
        if (bytes == nullptr || *bytes == 0)
            return {};

        const auto length = std::strlen (bytes);
        if (length > (size_t) std::numeric_limits<int>::max()
            || ! juce::CharPointer_UTF8::isValidString (bytes, (int) length))
            return {};

        return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (bytes, (int) length));
    }

    // The file an environment variable names; an empty File when it is unset or empty.
    inline juce::File fromEnvironment (const char* variable) { return fromBytes (std::getenv (variable)); }

    inline juce::File vst3Bundle() { return fromBytes (builtpaths::vst3Bundle); }
    inline juce::File vst2Library() { return fromBytes (builtpaths::vst2Library); }

    // The reference renders and digests in tests/data.
    inline juce::File testData (const char* name) { return fromBytes (builtpaths::testDataFolder).getChildFile (name); }

    // Where the pictures for a person to look at go: the looks' sheets and the
    // editor's texts in <build>/gallery, the panels and editors in <build>/screenshots.
    inline juce::File galleryFolder() { return fromBytes (builtpaths::galleryFolder); }
    inline juce::File screenshotFolder() { return fromBytes (builtpaths::screenshotFolder); }
}
