#pragma once

#include <JuceHeader.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

// Files whose names are raw bytes. On Linux a name need not be UTF-8 (a Latin-1
// name copied from an old archive or a FAT stick), and neither juce::File nor
// JUCE's listings can name such a file, so these go through std::filesystem.
namespace testhelpers
{
    inline std::filesystem::path rawPath (const juce::File& folder, const std::string& relativePath)
    {
        return std::filesystem::path (folder.getFullPathName().toStdString()) / relativePath;
    }

    inline bool writeRawFile (const juce::File& folder, const std::string& relativePath, const juce::MemoryBlock& content = {})
    {
        std::ofstream out (rawPath (folder, relativePath), std::ios::binary);
        out.write (static_cast<const char*> (content.getData()), (std::streamsize) content.getSize());
        return out.good();
    }

    inline bool makeRawFolder (const juce::File& folder, const std::string& relativePath)
    {
        std::error_code error;
        std::filesystem::create_directories (rawPath (folder, relativePath), error);
        return ! error;
    }

    // Removes the folder with everything in it, names JUCE cannot list included.
    inline void removeRawTree (const juce::File& folder)
    {
        std::error_code error;
        std::filesystem::remove_all (folder.getFullPathName().toStdString(), error);
    }
}
