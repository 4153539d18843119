#pragma once

#include <JuceHeader.h>

#include <vector>

// The folders and preset files a preset menu lists, read within fixed bounds:
// the menus and the preset arrows read the folder on every click, and a preset
// folder set to a huge tree (the file system's root) must not stall the editor.
namespace PresetFolderScan
{
    constexpr int maxFolderDepth = 4;       // sub-folder levels listed below the preset folder
    constexpr int maxPresetFiles = 2000;    // preset files listed, over all folders
    constexpr int maxSubFolders = 500;      // sub-folders listed
    constexpr int maxEntriesRead = 20000;   // folder entries of any kind looked at

    enum class PathOrder
    {
        ignoringCase,   // by full path, case ignored
        fileOrder       // by full path as juce::File compares them
    };

    struct SubFolder
    {
        juce::File folder;
        juce::Array<juce::File> presets;   // hidden files included
    };

    struct Listing
    {
        std::vector<SubFolder> subFolders;   // every depth side by side, hidden folders left out
        juce::Array<juce::File> topPresets;  // the folder's own files, hidden ones left out
        bool truncated = false;              // a bound cut the listing short
    };

    // Files whose names match `pattern` (case ignored), sub-folders and files
    // each sorted in `order`. A link to a folder already read is listed with
    // its files but not descended into. The folder's own files are read first,
    // so a bound never drops them in favour of deeper ones. Entries whose names
    // are not UTF-8 are left out.
    Listing scan (const juce::File& folder, const juce::String& pattern, PathOrder order);
}
