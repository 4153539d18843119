#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <cstdlib>

// Every test binary runs with HOME in a fresh temporary folder, so settings and
// preset folders never touch the user's own, and with JUCE initialised once.
class JuceTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        char pattern[] = "/tmp/qvk-test-home-XXXXXX";

        if (auto* dir = mkdtemp (pattern))
        {
            homeFolder = dir;
            setenv ("HOME", dir, 1);
            setenv ("XDG_CONFIG_HOME", (homeFolder + "/.config").c_str(), 1);
        }

        initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    void TearDown() override
    {
        initialiser.reset();

        if (! homeFolder.empty())
            juce::File (homeFolder).deleteRecursively();
    }

private:
    std::string homeFolder;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
};

inline int runAllTestsWithJuce (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceTestEnvironment());
    return RUN_ALL_TESTS();
}
