#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/FreshHome.h"
#include "common/HomeScene.h"
#include "common/RawFileNames.h"
#include "core/PluginSettingState.h"
#include "core/UserHome.h"

#include <pwd.h>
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
        }

        std::string inRoot (const char* name) const { return rootPath() + "/" + name; }
        juce::File folder (const char* name) const  { return root.getChildFile (name); }
    };

    // The forms of HOME (or of the account's home) that give no home.
    enum class Unusable { unset, empty, notUtf8, relative, missing, systemRoot };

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
        }

        return std::nullopt;
    }

    constexpr Unusable allUnusable[] = { Unusable::unset, Unusable::empty, Unusable::notUtf8, Unusable::relative,
                                         Unusable::missing, Unusable::systemRoot };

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

            // A usable HOME wins whatever the account says.
            EXPECT_EQ (resolved (stage.inRoot ("home")), pathOf (stage.folder ("home"))) << "account home " << formName (accountForm);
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
