#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/FreshHome.h"
#include "common/HomeScene.h"
#include "common/RawFileNames.h"
#include "core/PluginSettingState.h"
#include "core/UserHome.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace
{
    // A stage holding the folders the cases name: a home, an account's home,
    // one reached by a relative path and one whose name is not UTF-8.
    struct HomeStage : testhelpers::HomeScene
    {
        HomeStage()
        {
            for (auto* folder : { "home", "account", "relative", "caf\xe9" })
                testhelpers::makeRawFolder (root, folder);

            std::error_code error;
            std::filesystem::create_directory_symlink ("/", rootPath() + "/to-root", error);
        }

        std::string inRoot (const char* name) const { return rootPath() + "/" + name; }
        juce::File folder (const char* name) const  { return root.getChildFile (name); }
    };

    // The forms of HOME (or of the account's home) that give no home: the
    // system's root, however it is written, and paths that climb above it
    // (which JUCE would turn into the working folder) among them.
    enum class Unusable { unset, empty, notUtf8, relative, missing, systemRoot,
                          rootByDot, rootByDots, rootByLink, aboveRoot, aboveRootSlash, pastRootFromBelow };

    const char* formName (Unusable u)
    {
        switch (u)
        {
            case Unusable::unset:      return "unset";
            case Unusable::empty:      return "empty";
            case Unusable::notUtf8:    return "not UTF-8";
            case Unusable::relative:   return "relative";
            case Unusable::missing:    return "missing folder";
            case Unusable::systemRoot: return "the system's root";
            case Unusable::rootByDot:  return "/.";
            case Unusable::rootByDots: return "/tmp/..";
            case Unusable::rootByLink: return "a link to /";
            case Unusable::aboveRoot:  return "/..";
            case Unusable::aboveRootSlash: return "/../";
            case Unusable::pastRootFromBelow: return "/tmp/../..";
        }

        return "";
    }

    std::optional<std::string> homeBytesOf (Unusable u, const HomeStage& stage)
    {
        switch (u)
        {
            case Unusable::unset:      return std::nullopt;
            case Unusable::empty:      return std::string();
            case Unusable::notUtf8:    return stage.inRoot ("caf\xe9");   // an existing folder
            case Unusable::relative:   return std::string ("relative");   // exists in the working folder
            case Unusable::missing:    return stage.inRoot ("gone");
            case Unusable::systemRoot: return std::string ("/");
            case Unusable::rootByDot:  return std::string ("/.");
            case Unusable::rootByDots: return std::string ("/tmp/..");
            case Unusable::rootByLink: return stage.inRoot ("to-root");
            case Unusable::aboveRoot:  return std::string ("/..");
            case Unusable::aboveRootSlash: return std::string ("/../");
            case Unusable::pastRootFromBelow: return std::string ("/tmp/../..");
        }

        return std::nullopt;
    }

    constexpr Unusable allUnusable[] = { Unusable::unset, Unusable::empty, Unusable::notUtf8, Unusable::relative,
                                         Unusable::missing, Unusable::systemRoot, Unusable::rootByDot,
                                         Unusable::rootByDots, Unusable::rootByLink, Unusable::aboveRoot,
                                         Unusable::aboveRootSlash, Unusable::pastRootFromBelow };

    const char* rawOrNull (const std::optional<std::string>& s) { return s.has_value() ? s->c_str() : nullptr; }

    // Compared by path, so that a failure shows it.
    juce::String pathOf (const juce::File& f) { return f.getFullPathName(); }
}

// HOME is taken when it names an existing folder below the root by an
// absolute UTF-8 path; else the account's home from the password database
// under the same rule; else there is no home.
TEST (UserHome, HomeVariableThenAccountHomeThenNone)
{
    HomeStage stage;
    const auto resolved = [] (const std::optional<std::string>& homeVariable)
    {
        return pathOf (UserHome::resolve (rawOrNull (homeVariable), &testhelpers::ScopedAccountHome::lookup));
    };

    for (const auto homeForm : allUnusable)
    {
        {
            // An account home that is usable: the fallback.
            testhelpers::ScopedAccountHome accountHome (stage.inRoot ("account"));
            EXPECT_EQ (resolved (homeBytesOf (homeForm, stage)), pathOf (stage.folder ("account"))) << "HOME " << formName (homeForm);
        }

        for (const auto accountForm : allUnusable)
        {
            testhelpers::ScopedAccountHome accountHome (homeBytesOf (accountForm, stage));
            EXPECT_EQ (resolved (homeBytesOf (homeForm, stage)), "")
                << "HOME " << formName (homeForm) << ", account home " << formName (accountForm);

            // A usable HOME wins whatever the account says; one written with
            // dots is the folder they lead to.
            EXPECT_EQ (resolved (stage.inRoot ("home")), pathOf (stage.folder ("home"))) << "account home " << formName (accountForm);
            EXPECT_EQ (resolved (stage.inRoot ("account/./../home/")), pathOf (stage.folder ("home"))) << "account home " << formName (accountForm);
        }
    }
}

// The real lookup, for the account this test runs as.
TEST (UserHome, PasswordDatabaseGivesTheAccountsHome)
{
    const auto* entry = getpwuid (getuid());
    ASSERT_NE (entry, nullptr);
    const std::string expected (entry->pw_dir);

    EXPECT_EQ (UserHome::accountHomeFromPasswordDatabase(), std::optional<std::string> (expected));

    const juce::File accountHome (juce::String::fromUTF8 (expected.c_str()));
    const bool usable = expected.rfind ("/", 0) == 0 && accountHome.isDirectory();
    EXPECT_EQ (pathOf (UserHome::resolve ("", &UserHome::accountHomeFromPasswordDatabase)), pathOf (usable ? accountHome : juce::File()));
}

// Below a usable HOME, the documents and configuration folders are the ones
// JUCE names: the same reading of ".config/user-dirs.dirs".
TEST (UserHome, FoldersBelowAHomeAreTheOnesJuceNames)
{
    testhelpers::ScopedFreshHome fresh;
    const auto& home = fresh.home;
    auto elsewhere = juce::File::createTempFile ("docs");
    ASSERT_TRUE (elsewhere.createDirectory());
    ASSERT_TRUE (home.getChildFile ("Docs").createDirectory());
    ASSERT_TRUE (home.getChildFile ("Cfg").createDirectory());

    const auto other = elsewhere.getFullPathName();
    struct Case { juce::String userDirs; juce::File documents, config; };
    const Case cases[] = {
        { {},                                                      home.getChildFile ("Documents"), home.getChildFile (".config") },
        { "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"",                      home.getChildFile ("Docs"),      home.getChildFile (".config") },
        { "XDG_DOCUMENTS_DIR=\"$HOME/Missing\"",                   home.getChildFile ("Documents"), home.getChildFile (".config") },
        { "  XDG_DOCUMENTS_DIR = '$HOME/Docs'  ",                  home.getChildFile ("Docs"),      home.getChildFile (".config") },
        { "XDG_DOCUMENTS_DIR=$HOME/Docs",                          home.getChildFile ("Docs"),      home.getChildFile (".config") },
        { "# XDG_DOCUMENTS_DIR=\"$HOME/Docs\"",                    home.getChildFile ("Documents"), home.getChildFile (".config") },
        { "XDG_DOCUMENTS_DIR=\"$HOME/Missing\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"",
                                                                   home.getChildFile ("Docs"),      home.getChildFile (".config") },
        { "XDG_DOCUMENTS_DIR=\"" + other + "\"",                   elsewhere,                       home.getChildFile (".config") },
        { "XDG_DOCUMENTS_DIR=\"~/Docs\"",                          home.getChildFile ("Docs"),      home.getChildFile (".config") },
        { "XDG_DOCUMENTS_DIR=\"$HOME\"",                           home,                            home.getChildFile (".config") },
        { "XDG_DOCUMENTS_DIR_OLD=\"$HOME/Docs\"",                  home.getChildFile ("Docs"),      home.getChildFile (".config") },
        { "XDG_CONFIG_HOME=\"$HOME/Cfg\"",                         home.getChildFile ("Documents"), home.getChildFile ("Cfg") },
    };

    const auto userDirs = home.getChildFile (".config/user-dirs.dirs");

    for (const auto& c : cases)
    {
        userDirs.deleteFile();
        if (c.userDirs.isNotEmpty())
        {
            ASSERT_TRUE (userDirs.getParentDirectory().createDirectory() && userDirs.replaceWithText (c.userDirs));
        }

        EXPECT_EQ (pathOf (UserHome::documentsFolder (home)), pathOf (c.documents)) << c.userDirs;
        EXPECT_EQ (pathOf (UserHome::configFolder (home)), pathOf (c.config)) << c.userDirs;
        EXPECT_EQ (pathOf (UserHome::documentsFolder (home)), pathOf (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory))) << c.userDirs;
        EXPECT_EQ (pathOf (UserHome::configFolder (home)), pathOf (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory))) << c.userDirs;
    }

    elsewhere.deleteRecursively();
}

// Where HOME gives no home, the plug-in's folders and settings file follow the
// account's home (documents below it by its own user-dirs.dirs); with no
// account home either there are none: the settings are neither read nor
// saved, and no folder is made anywhere.
TEST (UserHome, PluginFoldersFollowTheFallbackHomeOrAreNone)
{
    for (const auto homeVariable : allUnusable)
    {
        for (const bool withAccount : { true, false })
        {
            HomeStage stage;
            const auto account = stage.folder ("account");
            ASSERT_TRUE (account.getChildFile ("Papers").createDirectory());
            ASSERT_TRUE (account.getChildFile (".config/user-dirs.dirs").create());
            ASSERT_TRUE (account.getChildFile (".config/user-dirs.dirs").replaceWithText ("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"));

            const auto homeBytes = homeBytesOf (homeVariable, stage);
            testhelpers::ScopedEnvVar home ("HOME", rawOrNull (homeBytes));
            testhelpers::ScopedAccountHome accountHome (withAccount ? std::optional<std::string> (stage.inRoot ("account")) : std::nullopt);
            const auto before = stage.contents();
            const auto where = juce::String ("HOME ") + formName (homeVariable) + (withAccount ? ", account home" : ", no account home");

            const auto settingsFile = account.getChildFile (".config/Zantrel/QV-KORVEL.ini");
            EXPECT_EQ (pathOf (PluginSettingState::defaultPresetFolder()), pathOf (withAccount ? account.getChildFile ("Papers/Zantrel/QV-KORVEL") : juce::File())) << where;
            EXPECT_EQ (pathOf (PluginSettingState::defaultFxUnitPresetFolder()), pathOf (withAccount ? account.getChildFile ("Papers/Zantrel/QV-KORVEL_FxUnit") : juce::File())) << where;

            const auto options = PluginSettingState::settingsFileOptions();
            EXPECT_EQ (options.doNotSave, ! withAccount) << where;
            if (withAccount)
            {
                EXPECT_EQ (pathOf (options.getDefaultFile()), pathOf (settingsFile)) << where;
            }

            {
                PluginSettingState settings;
                settings.loadSettings();
                EXPECT_EQ (settings.fxUnitPresetFolder, PluginSettingState::defaultFxUnitPresetFolder().getFullPathName()) << where;
                EXPECT_EQ (settings.presetFolderValue.toString(), PluginSettingState::defaultPresetFolder().getFullPathName()) << where;
                settings.setWindowScaleFactor (2.0f);   // saves at once
            }

            EXPECT_EQ (settingsFile.existsAsFile(), withAccount) << where;
            EXPECT_EQ (stage.madeOutside (before, withAccount ? "account" : ""), std::vector<std::string>()) << where;
        }
    }
}

// A folder named in user-dirs.dirs is judged where it leads once ".", ".."
// and links resolve: the root, and paths JUCE would turn into the host's
// working folder by climbing above it, name nothing, and the folder below the
// home stands in.
TEST (UserHome, UserDirsFoldersAreJudgedWhereTheyLead)
{
    testhelpers::ScopedFreshHome fresh;
    const auto& home = fresh.home;
    ASSERT_TRUE (home.getChildFile ("Docs").createDirectory());
    ASSERT_TRUE (home.getChildFile ("Cfg").createDirectory());
    // Gone before the home is cleared, so no clean-up ever walks it.
    struct LinkToRoot
    {
        ~LinkToRoot() { std::filesystem::remove (path); }
        std::string path;
    } link { home.getChildFile ("to-root").getFullPathName().toStdString() };
    std::error_code error;
    std::filesystem::create_directory_symlink ("/", link.path, error);
    ASSERT_FALSE (error);

    const auto documents = home.getChildFile ("Documents"), config = home.getChildFile (".config");
    struct Case { juce::String userDirs; juce::File documents, config; };
    const Case cases[] = {
        { "XDG_DOCUMENTS_DIR=\"/..\"",                          documents, config },
        { "XDG_DOCUMENTS_DIR=\"/\"",                            documents, config },
        { "XDG_DOCUMENTS_DIR=\"/tmp/../..\"",                   documents, config },
        { "XDG_DOCUMENTS_DIR=\"$HOME/../../../../../../../..\"", documents, config },
        { "XDG_DOCUMENTS_DIR=\"$HOME/to-root\"",                documents, config },
        { "XDG_DOCUMENTS_DIR=\"~/to-root/..\"",                 documents, config },
        { "XDG_DOCUMENTS_DIR=\"$HOME/Cfg/../Docs/.\"",          home.getChildFile ("Docs"), config },
        { "XDG_CONFIG_HOME=\"/..\"",                            documents, config },
        { "XDG_CONFIG_HOME=\"$HOME/../../../../../../../..\"",  documents, config },
        { "XDG_CONFIG_HOME=\"/..\"\nXDG_CONFIG_HOME=\"$HOME/Cfg\"", documents, home.getChildFile ("Cfg") },
    };

    const auto userDirs = home.getChildFile (".config/user-dirs.dirs");
    ASSERT_TRUE (userDirs.getParentDirectory().createDirectory());

    for (const auto& c : cases)
    {
        ASSERT_TRUE (userDirs.replaceWithText (c.userDirs));
        EXPECT_EQ (pathOf (UserHome::documentsFolder (home)), pathOf (c.documents)) << c.userDirs;
        EXPECT_EQ (pathOf (UserHome::configFolder (home)), pathOf (c.config)) << c.userDirs;
    }
}

namespace
{
    // Runs `body` in a child process that a hang or a runaway read cannot take
    // the test run with: it is stopped after `seconds`, and its address space
    // may grow by `extraBytes` at most. True when `body` returned true.
    template <typename Body>
    bool holdsInABoundedChild (unsigned seconds, rlim_t extraBytes, Body&& body)
    {
        const auto child = fork();

        if (child == 0)
        {
            alarm (seconds);

            long pages = 0;
            if (FILE* statm = std::fopen ("/proc/self/statm", "r"))
            {
                if (std::fscanf (statm, "%ld", &pages) != 1)
                    pages = 0;
                std::fclose (statm);
            }

            const rlimit limit { (rlim_t) pages * (rlim_t) sysconf (_SC_PAGESIZE) + extraBytes, RLIM_INFINITY };
            if (pages > 0)
                setrlimit (RLIMIT_AS, &limit);

            // Nothing may leave the child but its exit: an exception would
            // carry on with the rest of the test run in here.
            bool held = false;
            try { held = body(); } catch (...) {}
            _exit (held ? 0 : 1);
        }

        int status = 0;
        return child > 0 && waitpid (child, &status, 0) == child && WIFEXITED (status) && WEXITSTATUS (status) == 0;
    }
}

// A user-dirs.dirs that is no regular file is not read: a named pipe held the
// plug-in's constructor for ever (waiting for a writer), and a link to
// /dev/zero, whose reported size is 0, was read until memory ran out.
TEST (UserHome, AUserDirsFileThatIsNoRegularFileIsNotRead)
{
    testhelpers::ScopedFreshHome fresh;
    const auto& home = fresh.home;
    const auto userDirs = home.getChildFile (".config/user-dirs.dirs");
    const auto userDirsPath = userDirs.getFullPathName().toStdString();
    const auto pipePath = home.getChildFile ("pipe").getFullPathName().toStdString();
    ASSERT_TRUE (userDirs.getParentDirectory().createDirectory());
    ASSERT_TRUE (home.getChildFile ("Docs").createDirectory());
    ASSERT_EQ (mkfifo (pipePath.c_str(), 0600), 0);
    std::error_code error;

    const auto documents = pathOf (home.getChildFile ("Documents"));
    const struct { const char* what; std::function<bool()> make; } cases[] = {
        { "a named pipe",           [&] { return mkfifo (userDirsPath.c_str(), 0600) == 0; } },
        { "a link to a named pipe", [&] { return symlink (pipePath.c_str(), userDirsPath.c_str()) == 0; } },
        { "a link to /dev/zero",    [&] { return symlink ("/dev/zero", userDirsPath.c_str()) == 0; } },
        { "a folder",               [&] { return userDirs.createDirectory().wasOk(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::filesystem::remove_all (userDirsPath, error);
        ASSERT_TRUE (c.make());

        EXPECT_TRUE (holdsInABoundedChild (20, 256 * 1024 * 1024, [&]
        {
            return pathOf (UserHome::documentsFolder (home)) == documents
                && pathOf (UserHome::configFolder (home)) == pathOf (home.getChildFile (".config"));
        }));
    }

    // A regular file beside them is read as before.
    std::filesystem::remove_all (userDirsPath, error);
    ASSERT_TRUE (userDirs.replaceWithText ("XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"));
    EXPECT_EQ (pathOf (UserHome::documentsFolder (home)), pathOf (home.getChildFile ("Docs")));
}
