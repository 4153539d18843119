#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>

// The raw hosts find both builds where the build put them, for the architecture
// this host was built for.
namespace
{
    std::string vst3Binary()
    {
        const std::string bundle = QVK_VST3_PATH;
        const auto slash = bundle.find_last_of ('/');
        const auto name = bundle.substr (slash + 1, bundle.rfind (".vst3") - slash - 1);
        return bundle + "/Contents/" + (sizeof (void*) == 8 ? "x86_64-linux/" : "i386-linux/") + name + ".so";
    }
}

TEST (RawModules, BothFormatsOpenAndExportTheirEntries)
{
    for (const auto& [path, symbol] : { std::pair<std::string, const char*> { QVK_VST2_PATH, "VSTPluginMain" },
                                        std::pair<std::string, const char*> { vst3Binary(), "GetPluginFactory" } })
    {
        void* handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (handle, nullptr) << dlerror();
        EXPECT_NE (dlsym (handle, symbol), nullptr) << symbol << " in " << path;
        dlclose (handle);
    }
}
