#pragma once

#include <JuceHeader.h>

#include "common/ScopedAccountHome.h"
#include "common/ScopedEnvVar.h"

#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace testhelpers
{
    // A stage for home-folder cases: while it lives the working folder is a
    // new empty folder, the stage's root, where a relative HOME would land.
    // It tells what appeared in the root, and at the places of the system's
    // root where an empty home would put the plug-in's folders.
    struct HomeScene
    {
        HomeScene()
        {
            // JUCE's display set-up asks /usr/bin/gsettings for the scale once
            // per process, and that tool keeps a cache below the home, or below
            // the working folder when HOME is empty: it is asked first.
            juce::Desktop::getInstance().getDisplays();

            root.createDirectory();
            root.setAsCurrentWorkingDirectory();

            for (auto* path : systemRootPlaces)
                if (juce::File (path).exists())
                    existedAtSystemRoot.insert (path);
        }

        ~HomeScene()
        {
            previousWorkingFolder.setAsCurrentWorkingDirectory();

            // Raw, for names that are not UTF-8.
            std::error_code error;
            std::filesystem::remove_all (rootPath(), error);
        }

        std::string rootPath() const { return root.getFullPathName().toStdString(); }

        // Everything below the root, as raw paths relative to it.
        std::set<std::string> contents() const
        {
            std::set<std::string> found;
            std::error_code error;

            for (std::filesystem::recursive_directory_iterator it (rootPath(), error), end; ! error && it != end; it.increment (error))
                found.insert (std::filesystem::relative (it->path(), rootPath()).string());

            return found;
        }

        // What is there now and was not before (`before` from contents()), at
        // the root or below it, except below the folder `allowed` of the root.
        std::vector<std::string> madeOutside (const std::set<std::string>& before, const std::string& allowed = {}) const
        {
            std::vector<std::string> made;

            for (auto& path : contents())
                if (before.count (path) == 0 && (allowed.empty() || (path != allowed && path.rfind (allowed + "/", 0) != 0)))
                    made.push_back (path);

            for (auto* path : systemRootPlaces)
                if (existedAtSystemRoot.count (path) == 0 && juce::File (path).exists())
                    made.push_back (path);

            return made;
        }

        static constexpr const char* systemRootPlaces[] = { "/Documents/Zantrel", "/.config/Zantrel", "/.QV-KORVEL.ini" };

        juce::TemporaryFile rootHolder { "fakeroot" };
        const juce::File root { rootHolder.getFile() };
        const juce::File previousWorkingFolder { juce::File::getCurrentWorkingDirectory() };
        std::set<std::string> existedAtSystemRoot;

        JUCE_DECLARE_NON_COPYABLE (HomeScene)
    };

    // No home at all: HOME empty and none in the password database.
    struct ScopedNoHome : HomeScene
    {
        ScopedEnvVar homeVariable { "HOME", "" };
        ScopedAccountHome accountHome { std::nullopt };
    };
}
