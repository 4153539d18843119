#include "rawhost/RawPluginPaths.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>

// The raw hosts find both builds where the build put them, for the architecture
// this host was built for.

TEST (RawModules, BothFormatsOpenAndExportTheirEntries)
{
    for (const auto& [path, symbol] : { std::pair<std::string, const char*> { QVK_RAW_HOST_VST2_LIBRARY, "VSTPluginMain" },
                                        std::pair<std::string, const char*> { rawhost::vst3ModuleBinary (QVK_RAW_HOST_VST3_BUNDLE), "GetPluginFactory" } })
    {
        void* handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (handle, nullptr) << dlerror();
        EXPECT_NE (dlsym (handle, symbol), nullptr) << symbol << " in " << path;
        dlclose (handle);
    }
}
