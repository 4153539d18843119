#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>

namespace testhelpers
{
    // A fixture owning a fresh, empty folder that is deleted after each test.
    struct TempFolderFixture : ::testing::Test
    {
        juce::TemporaryFile folderHolder;
        juce::File folder;

        void SetUp() override
        {
            folder = folderHolder.getFile();
            ASSERT_TRUE (folder.createDirectory());
        }

        void TearDown() override { folder.deleteRecursively(); }
    };
}
