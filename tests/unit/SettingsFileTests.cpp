/*
 * Tests where PluginSettingState keeps its settings file, which values a first load yields, how
 * stored text is parsed and corrected on load, and when the file is written. Each test starts and
 * ends with the settings folder removed, and reads or writes the file through the same options the
 * plug-in uses, so stored text matches what loadSettings parses. The tests show that loadSettings
 * must run before saveSettings writes anything, that setters write only on a change, and that a
 * file that fails to parse is left untouched for the whole session.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/PluginSettingState.h"

namespace
{
    // Every expected path below is built from this, so the tests follow whatever home directory
    // the process sees.
    juce::File home() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }

    // Tests check whether this exact file exists to tell whether anything was written.
    juce::File settingsFile() { return home().getChildFile (".config/Zantrel/QV-KORVEL.ini"); }

    class SettingsFileTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The test main points HOME at a scratch folder; never touch a real user's settings.
            ASSERT_TRUE (home().getFullPathName().startsWith ("/tmp/qvk-test-home"));
            // Deleting the whole folder gives each test a first-run state; the assertion before it
            // returns from SetUp first, so a wrong home is never deleted.
            settingsFile().getParentDirectory().deleteRecursively();
        }

        // Cleans up so a later test or run sees no leftover file.
        void TearDown() override { settingsFile().getParentDirectory().deleteRecursively(); }

        // Keys not in values are simply absent from the file, so loadSettings takes its defaults
        // for them.
        static void writeSettings (const juce::StringPairArray& values)
        {
            juce::PropertiesFile file (PluginSettingState::settingsFileOptions());
            for (auto& key : values.getAllKeys())
                file.setValue (key, values[key]);
            ASSERT_TRUE (file.save());
        }

        // A new PropertiesFile reads the file from disk when constructed, so it shows what is
        // stored now rather than any copy held by the code under test.
        static std::unique_ptr<juce::PropertiesFile> readSettings()
        {
            return std::make_unique<juce::PropertiesFile> (PluginSettingState::settingsFileOptions());
        }
    };
}

TEST_F (SettingsFileTest, FileLivesInTheUserApplicationDataFolder)
{
    // Whole File objects are compared, so both folder and file name must match.
    EXPECT_EQ (PluginSettingState::settingsFileOptions().getDefaultFile(), settingsFile());
    EXPECT_EQ (PluginSettingState::defaultPresetFolder(), home().getChildFile ("Documents/Zantrel/QV-KORVEL"));
    EXPECT_EQ (PluginSettingState::defaultFxUnitPresetFolder(), home().getChildFile ("Documents/Zantrel/QV-KORVEL_FxUnit"));
}

TEST_F (SettingsFileTest, MissingFileGivesDefaultsAndIsNotCreatedByLoading)
{
    {
        // Scoped so the object is destroyed before the existence check below, which shows
        // destruction writes nothing.
        PluginSettingState settings;
        settings.loadSettings();

        EXPECT_EQ (settings.presetFolderValue.toString(), PluginSettingState::defaultPresetFolder().getFullPathName());
        EXPECT_EQ (settings.fxUnitPresetFolder, PluginSettingState::defaultFxUnitPresetFolder().getFullPathName());
        EXPECT_EQ (settings.getWindowSize().width, 838);
        EXPECT_EQ (settings.getWindowSize().height, 497);
        EXPECT_FLOAT_EQ (settings.windowScaleFactor, 1.0f);
        EXPECT_TRUE (settings.useCornerResizer);
        EXPECT_FALSE (settings.resizeWidthMode);
        EXPECT_FALSE (settings.popupDisplayState);
        EXPECT_FALSE (settings.openGlOn);
        EXPECT_EQ (settings.presetNameValue.toString(), "Preset");
        EXPECT_EQ (settings.stateTag, "QVKORVEL");
        EXPECT_TRUE (settings.startupWindow.load());
    }

    // Only saveSettings writes the file, not loading nor destruction.
    EXPECT_FALSE (settingsFile().exists());
}

// A number is clamped to 0.4-8; text that is not a number takes the default.
TEST_F (SettingsFileTest, ScaleFactorIsClampedOnLoadAndTextFallsBackToOne)
{
    // Worked cases: "12" gives 8, "2e-1" is 0.2 and gives 0.4, and "2e-4294967296" underflows
    // toward zero and also gives 0.4; any trailing text, as in "1.5x", rejects the whole value.
    const struct { const char* stored; float expected; } cases[] = {
        { "2", 2.0f }, { "2.5", 2.5f }, { " 1.25 ", 1.25f }, { "12", 8.0f }, { "100", 8.0f },
        { "0.1", 0.4f }, { "-3", 0.4f }, { "2e-1", 0.4f }, { "2e-4294967296", 0.4f },
        { "abc", 1.0f }, { "", 1.0f }, { "nan", 1.0f }, { "inf", 1.0f }, { "1.5x", 1.0f }, { ".", 1.0f },
        { "2e", 1.0f }, { "--2", 1.0f }, { "0x10", 1.0f },
        // Beyond the range of a double: no value to clamp, so the default.
        { "1e9999", 1.0f }, { "7E5803759315", 1.0f }, { "1e4294967296", 1.0f }
    };

    // Each case rewrites the file and loads into a new object, so no value carries over from one
    // case to the next.
    for (const auto& c : cases)
    {
        juce::StringPairArray values;
        values.set ("window_scalefactor", c.stored);
        writeSettings (values);

        PluginSettingState settings;
        settings.loadSettings();
        EXPECT_FLOAT_EQ (settings.windowScaleFactor, c.expected) << c.stored;
    }
}

TEST_F (SettingsFileTest, WindowSizeFollowsTheStoredWidth)
{
    // savedHeight is what saveSettings writes back; in the first case the stored 600 is dropped
    // because the width equals the default 838.
    const struct { const char* width; const char* height; int expectedWidth; int expectedHeight; int savedHeight; } cases[] = {
        { "838", "600", 838, 497, 497 },   // width equals the held default: height stays
        { "900", "600", 900, 600, 600 },
        { "0", "600", 838, 497, 497 },     // an unusable width falls back to the default pair
        { "-5", "100", 838, 497, 497 },
        { "-2147483648", "-2147483648", 838, 497, 497 },   // the lowest int, which the framework's reader negates
    };

    for (const auto& c : cases)
    {
        juce::StringPairArray values;
        values.set ("window_width", c.width);
        values.set ("window_height", c.height);
        writeSettings (values);

        PluginSettingState settings;
        settings.loadSettings();
        EXPECT_EQ (settings.getWindowSize().width, c.expectedWidth) << c.width;
        EXPECT_EQ (settings.getWindowSize().height, c.expectedHeight) << c.width;

        // Saving right after loading writes the corrected pair, so an unusable stored width is
        // replaced by 838 x 497 on disk.
        settings.saveSettings();
        auto file = readSettings();
        EXPECT_EQ (file->getIntValue ("window_width"), c.expectedWidth) << c.width;
        EXPECT_EQ (file->getIntValue ("window_height"), c.savedHeight) << c.width;
    }
}

TEST_F (SettingsFileTest, SaveWritesEveryKeyAndLoadReadsThemBack)
{
    {
        // Scoped so the object is gone before the file is read, proving the values came from
        // saveSettings alone.
        PluginSettingState settings;
        settings.loadSettings();
        settings.presetFolderValue = "/some/presets";
        settings.fxUnitPresetFolder = "/some/fx";
        settings.openGlOn = true;
        // 1000 differs from the default width, so the height of 600 survives the reload.
        settings.setWindowSize (1000, 600);
        settings.windowScaleFactor = 20.0f;   // written clamped
        settings.useCornerResizer = false;
        settings.resizeWidthMode = true;
        settings.popupDisplayState = true;
        settings.saveSettings();
    }

    // Checks the raw key names and that booleans are stored as "1" and "0".
    auto file = readSettings();
    EXPECT_EQ (file->getValue ("presetLocation"), "/some/presets");
    EXPECT_EQ (file->getValue ("presetLocation_fxunit"), "/some/fx");
    EXPECT_EQ (file->getValue ("openglonoff"), "1");
    EXPECT_EQ (file->getValue ("window_width"), "1000");
    EXPECT_EQ (file->getValue ("window_height"), "600");
    EXPECT_DOUBLE_EQ (file->getDoubleValue ("window_scalefactor"), 8.0);
    EXPECT_EQ (file->getValue ("resize_rightcorner"), "0");
    EXPECT_EQ (file->getValue ("resize_widthmode"), "1");
    EXPECT_EQ (file->getValue ("popupdispstate"), "1");

    // A separate object shows every value comes back from disk, not from memory.
    PluginSettingState reloaded;
    reloaded.loadSettings();
    EXPECT_EQ (reloaded.presetFolderValue.toString(), "/some/presets");
    EXPECT_EQ (reloaded.fxUnitPresetFolder, "/some/fx");
    EXPECT_TRUE (reloaded.openGlOn);
    EXPECT_EQ (reloaded.getWindowSize().width, 1000);
    EXPECT_EQ (reloaded.getWindowSize().height, 600);
    EXPECT_FLOAT_EQ (reloaded.windowScaleFactor, 8.0f);
    EXPECT_FALSE (reloaded.useCornerResizer);
    EXPECT_TRUE (reloaded.resizeWidthMode);
    EXPECT_TRUE (reloaded.popupDisplayState);
}

TEST_F (SettingsFileTest, EmptyFolderTextsKeepTheirCurrentValues)
{
    // Both keys are present in the file but hold empty text.
    juce::StringPairArray values;
    values.set ("presetLocation", "");
    values.set ("presetLocation_fxunit", "");
    writeSettings (values);

    PluginSettingState settings;
    settings.loadSettings();
    // The two empty texts end differently: presetFolderValue loads as empty text, while
    // fxUnitPresetFolder keeps its default path.
    EXPECT_EQ (settings.presetFolderValue.toString(), "");
    EXPECT_EQ (settings.fxUnitPresetFolder, PluginSettingState::defaultFxUnitPresetFolder().getFullPathName());
}

TEST_F (SettingsFileTest, SaveBeforeLoadWritesNothing)
{
    // No loadSettings call, so saveSettings creates no file.
    PluginSettingState settings;
    settings.popupDisplayState = true;
    settings.saveSettings();
    EXPECT_FALSE (settingsFile().exists());
}

TEST_F (SettingsFileTest, SettersSaveOnlyOnChange)
{
    PluginSettingState settings;
    settings.loadSettings();

    // Both values equal what loading set (true and 1.0), so neither setter writes.
    settings.setUseCornerResizer (true);
    settings.setWindowScaleFactor (1.0f);
    EXPECT_FALSE (settingsFile().exists());

    // A changed value is written at once, and the file holds the new scale.
    settings.setWindowScaleFactor (2.0f);
    ASSERT_TRUE (settingsFile().exists());
    EXPECT_DOUBLE_EQ (readSettings()->getDoubleValue ("window_scalefactor"), 2.0);

    // Once the file exists, a later change updates the stored key too.
    settings.setUseCornerResizer (false);
    EXPECT_EQ (readSettings()->getValue ("resize_rightcorner"), "0");
}

TEST_F (SettingsFileTest, ChosenPresetFolderIsStoredAtOnce)
{
    PluginSettingState settings;
    settings.loadSettings();

    // An empty argument counts as no choice and writes nothing.
    settings.setPresetFolder ({});   // a cancelled dialog
    EXPECT_FALSE (settingsFile().exists());

    // One call updates the value in memory and the file.
    settings.setPresetFolder ("/chosen/folder");
    EXPECT_EQ (settings.presetFolderValue.toString(), "/chosen/folder");
    EXPECT_EQ (readSettings()->getValue ("presetLocation"), "/chosen/folder");
}

// A settings file the plug-in refuses is neither read nor written; a folder
// chosen in that session still serves the session.
TEST_F (SettingsFileTest, ChosenPresetFolderServesTheSessionWhenTheFileIsRefused)
{
    // The folder must exist before replaceWithText can create the file.
    settingsFile().getParentDirectory().createDirectory();
    // The root element is never closed, so the text does not parse.
    ASSERT_TRUE (settingsFile().replaceWithText ("<PROPERTIES><VALUE name=\"presetLocation\" val=\"/x\"/>"));   // unclosed
    // Saved so the end of the test can show the file is byte for byte unchanged.
    const auto refused = settingsFile().loadFileAsString();

    PluginSettingState settings;
    settings.loadSettings();
    // The default folder, not "/x", shows the refused file was not read.
    EXPECT_EQ (settings.presetFolderValue.toString(), PluginSettingState::defaultPresetFolder().getFullPathName());

    settings.setPresetFolder ("/chosen/folder");
    EXPECT_EQ (settings.presetFolderValue.toString(), "/chosen/folder");
    // A setter that writes on change elsewhere; here it must neither write the file nor reset the
    // chosen folder.
    settings.setWindowScaleFactor (2.0f);
    EXPECT_EQ (settings.presetFolderValue.toString(), "/chosen/folder");
    EXPECT_EQ (settingsFile().loadFileAsString(), refused);
}

// Runs without loadSettings: "" becomes "Preset*", and a name with a star anywhere, as in "So*ng",
// stays as it is.
TEST (PresetModifiedMark, AppendsOneStarUnlessPresent)
{
    const struct { const char* name; const char* expected; } cases[] = {
        { "", "Preset*" }, { "Song", "Song*" }, { "Song*", "Song*" }, { "So*ng", "So*ng" }, { "*", "*" }
    };

    for (const auto& c : cases)
    {
        PluginSettingState settings;
        settings.presetNameValue = c.name;
        settings.markPresetModified();
        EXPECT_EQ (settings.presetNameValue.toString(), c.expected) << c.name;
    }
}
