#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "common/HostedPlugin.h"

// Hosts find the plug-in through these exported symbols alone, in the 64-bit
// and the 32-bit build alike.
namespace
{
    juce::File bundleBinary (const char* folder)
    {
        const juce::File bundle (hosting::artefactPath (hosting::Format::vst3));
        return bundle.getChildFile ("Contents").getChildFile (folder)
                     .getChildFile (bundle.getFileNameWithoutExtension() + ".so");
    }

    void expectExports (const juce::File& file, std::initializer_list<const char*> symbols)
    {
        juce::DynamicLibrary library;
        ASSERT_TRUE (library.open (file.getFullPathName())) << file.getFullPathName();

        for (auto* symbol : symbols)
            EXPECT_NE (library.getFunction (symbol), nullptr) << symbol << " in " << file.getFullPathName();
    }
}

TEST (EntryPoints, VstLibraryExportsMainEntries)
{
    expectExports (juce::File (hosting::artefactPath (hosting::Format::vst2)), { "VSTPluginMain", "main" });
}

TEST (EntryPoints, Vst3ModuleExportsFactoryAndModuleCalls)
{
    const auto* folder = sizeof (void*) == 8 ? "x86_64-linux" : "i386-linux";
    expectExports (bundleBinary (folder), { "GetPluginFactory", "ModuleEntry", "ModuleExit" });

    // A 32-bit system's hosts look for the folder named after `uname -m`.
    if (sizeof (void*) == 4)
        EXPECT_TRUE (bundleBinary ("i686-linux").existsAsFile());
}
