#pragma once

#include <JuceHeader.h>

// Where a "Save As" chooser starts: a file in `folder`, named after the preset
// and ending in `extension`. The folder is made first: before the first save
// it does not exist, and the chooser would open in its parent and offer the
// folder's own name as the file name. A name that makes no file name ("", "..")
// becomes "Preset". No folder (there is no home to put the default one in)
// gives no start, and nothing is made.
inline juce::File saveAsStartIn (const juce::File& folder, const juce::String& presetName, const juce::String& extension)
{
    if (folder == juce::File())
        return {};

    folder.createDirectory();

    auto name = juce::File::createLegalFileName (presetName.trim());
    if (name.isEmpty() || name.containsOnly ("."))
        name = "Preset";

    return folder.getChildFile (name + extension);
}
