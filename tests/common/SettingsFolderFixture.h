#pragma once

#include "common/TempFolderFixture.h"
#include "core/PluginSettingState.h"

namespace testhelpers
{
    // A fresh temporary folder, and no settings file before or after the test
    // (the test main points HOME at a scratch folder).
    struct SettingsFolderFixture : TempFolderFixture
    {
        static juce::File settingsFile() { return PluginSettingState::settingsFileOptions().getDefaultFile(); }

        void SetUp() override
        {
            TempFolderFixture::SetUp();
            settingsFile().getParentDirectory().deleteRecursively();
        }

        void TearDown() override
        {
            settingsFile().getParentDirectory().deleteRecursively();
            TempFolderFixture::TearDown();
        }
    };
}
