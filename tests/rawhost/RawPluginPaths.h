#pragma once

#include <BuiltPaths.h>

#include <string>

// The plug-ins the raw hosts open, as the file system's bytes, which dlopen
// takes unchanged: this build's own, unless the program that includes the
// hosts names others before it does (the host benchmarks measure another
// build's that way).
#ifndef QVK_RAW_HOST_VST2_LIBRARY
 #define QVK_RAW_HOST_VST2_LIBRARY builtpaths::vst2Library
#endif
#ifndef QVK_RAW_HOST_VST3_BUNDLE
 #define QVK_RAW_HOST_VST3_BUNDLE builtpaths::vst3Bundle
#endif

namespace rawhost
{
    // The module binary inside a VST3 bundle, for this host's architecture.
    inline std::string vst3ModuleBinary (const std::string& bundle)
    {
        const auto slash = bundle.find_last_of ('/');
        const auto name = bundle.substr (slash + 1, bundle.rfind (".vst3") - slash - 1);
        return bundle + "/Contents/" + (sizeof (void*) == 8 ? "x86_64-linux/" : "i386-linux/") + name + ".so";
    }
}
