// The tests find the build's files and the folders named in their environment
// through testpaths, whatever letters the checkout's path holds: a desktop's
// folders are named in its user's language.

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/ScopedEnvVar.h"
#include "common/TempFolderFixture.h"
#include "common/TestPaths.h"

#include <string>
#include <sys/stat.h>

namespace
{
    struct TestPaths : testhelpers::TempFolderFixture
    {
        // A folder made by the file system's own calls, as a checkout is
        // cloned, so that its name is the bytes a build would hand over.
        std::string makeFolderNamed (const char* utf8Name)
        {
            std::string bytes = folder.getFullPathName().toStdString();

            for (const auto* part : { utf8Name, "Größe Projekte" })
            {
                bytes += std::string ("/") + part;
                EXPECT_EQ (mkdir (bytes.c_str(), 0755), 0) << bytes;
            }

            return bytes;
        }
    };
}

TEST_F (TestPaths, AFolderNamedInCyrillicAndGermanIsTheFolderOfThatName)
{
    for (const char* name : { "Документы", "Téléchargements", "Έγγραφα" })
    {
        const auto bytes = makeFolderNamed (name);
        const auto expected = folder.getChildFile (juce::String::fromUTF8 (name)).getChildFile (juce::String::fromUTF8 ("Größe Projekte"));

        const auto found = testpaths::fromBytes (bytes.c_str());
        EXPECT_TRUE (found.isDirectory()) << bytes;
        EXPECT_EQ (found, expected);
        EXPECT_EQ (found.getFullPathName().toStdString(), bytes);

        const testhelpers::ScopedEnvVar named ("QVK_TEST_PATHS_FOLDER", bytes.c_str());
        EXPECT_EQ (testpaths::fromEnvironment ("QVK_TEST_PATHS_FOLDER"), expected);
    }
}

TEST_F (TestPaths, BytesThatAreNotUtf8OrNothingNameNoFile)
{
    // "Größe" as Latin-1: 0xF6 and 0xDF stand alone.
    EXPECT_EQ (testpaths::fromBytes ("/tmp/Gr\xf6\xdf" "e"), juce::File());
    EXPECT_EQ (testpaths::fromBytes (""), juce::File());
    EXPECT_EQ (testpaths::fromBytes (nullptr), juce::File());

    const testhelpers::ScopedEnvVar unset ("QVK_TEST_PATHS_FOLDER", static_cast<const char*> (nullptr));
    EXPECT_EQ (testpaths::fromEnvironment ("QVK_TEST_PATHS_FOLDER"), juce::File());
}

TEST (BuiltPaths, NameTheBuildsFilesByteForByte)
{
    EXPECT_EQ (testpaths::testData ("fx-render-digests.txt").getParentDirectory().getFullPathName().toStdString(),
               std::string (builtpaths::testDataFolder));
    EXPECT_TRUE (testpaths::testData ("fx-render-digests.txt").existsAsFile());
    EXPECT_EQ (testpaths::vst3Bundle().getFullPathName().toStdString(), std::string (builtpaths::vst3Bundle));
    EXPECT_EQ (testpaths::vst2Library().getFullPathName().toStdString(), std::string (builtpaths::vst2Library));
}
