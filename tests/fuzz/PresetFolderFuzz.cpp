#include "FuzzHarness.h"

#include "common/RawFileNames.h"
#include "core/PresetFolderScan.h"
#include "gui/panels/FxUnitMenuHandler.h"
#include "gui/panels/MainMenuHandler.h"
#include "text/Utf8Check.h"

#include <cstring>
#include <string>

// A preset folder whose entries have names of any bytes, as a folder copied
// from an old archive, a FAT stick or a network share may: the preset menus,
// an FX slot's menu and JUCE's listing behind the choosers read it. Every file
// they list must exist under the path they give, and that path must be UTF-8.
//
// Input: one path per line below the folder, "/" between its parts; a line
// ending in "/" makes a folder, any other line a file (its folders too).
namespace
{
    constexpr int maxEntries = 40;
    constexpr int maxDepth = 4;
    constexpr size_t maxNameBytes = 255;   // the file system's limit

    struct BareSlot : juce::Component, QvFxUnitMenuHandler
    {
        explicit BareSlot (const juce::String& folder) : QvFxUnitMenuHandler (*this, folder) {}
        FxUnitPresetControls fxPresetControls() override { return {}; }
    };

    void checkListed (const juce::File& file)
    {
        const auto path = file.getFullPathName();
        const auto* bytes = path.toRawUTF8();

        if (! isValidUtf8 (bytes, std::strlen (bytes)))
            fuzzing::Harness::fail ("a listed path is not UTF-8", 0, 0.0);

        if (! file.exists())
            fuzzing::Harness::fail ("a listed file does not exist", 0, 0.0);
    }

    void makeEntries (const juce::File& folder, const std::string& text)
    {
        int made = 0;
        size_t start = 0;

        while (start < text.size() && made < maxEntries)
        {
            auto end = text.find ('\n', start);
            if (end == std::string::npos)
                end = text.size();

            const auto line = text.substr (start, end - start);
            start = end + 1;

            std::string path, part;
            int depth = 0;
            bool valid = true;

            for (size_t i = 0; i <= line.size() && valid; ++i)
            {
                if (i < line.size() && line[i] != '/')
                {
                    part += line[i] == '\0' ? '_' : line[i];
                    continue;
                }

                if (part.empty())
                    continue;

                valid = part != "." && part != ".." && part.size() <= maxNameBytes && ++depth <= maxDepth;
                path += (path.empty() ? "" : "/") + part;
                part.clear();
            }

            if (! valid || path.empty())
                continue;

            ++made;
            if (line.back() == '/')
            {
                testhelpers::makeRawFolder (folder, path);
            }
            else
            {
                const auto slash = path.rfind ('/');
                if (slash != std::string::npos)
                    testhelpers::makeRawFolder (folder, path.substr (0, slash));
                testhelpers::writeRawFile (folder, path);
            }
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzzing::harness();
    static const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("preset-folder");

    testhelpers::removeRawTree (folder);
    folder.createDirectory();
    makeEntries (folder, std::string (reinterpret_cast<const char*> (data), size));

    for (const auto& [pattern, order] : { std::pair { "*.zip", PresetFolderScan::PathOrder::ignoringCase },
                                          std::pair { "*", PresetFolderScan::PathOrder::fileOrder } })
    {
        const auto listing = PresetFolderScan::scan (folder, pattern, order);
        for (const auto& file : listing.topPresets)
            checkListed (file);
        for (const auto& sub : listing.subFolders)
        {
            checkListed (sub.folder);
            for (const auto& file : sub.presets)
                checkListed (file);
        }
    }

    // The main preset menu (and so the arrows), and an FX slot's menu.
    QvMainMenuHandler mainMenu;
    juce::PopupMenu menu;
    mainMenu.buildPresetMenu (menu, folder.getFullPathName(), {});
    for (const auto& path : mainMenu.presetPaths)
        checkListed (juce::File (path));

    BareSlot slot (folder.getFullPathName());
    slot.buildFxPresetMenu();
    for (const auto& path : slot.fxPresetFiles)
        checkListed (juce::File (path));

    // JUCE's own listing, which the choosers' file browser shows.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        checkListed (entry.getFile());

    testhelpers::removeRawTree (folder);
    return 0;
}
