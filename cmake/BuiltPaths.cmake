# Writes BuiltPaths.h into the build folder: where this build put the plug-ins,
# where the tests read their data and where they write their pictures. The
# paths stand in raw string literals, so that the bytes CMake has (UTF-8, as
# the file system hands them over) reach the programs unchanged whatever they
# hold: spaces, quotes, backslashes or letters beyond ASCII. The tests read
# them through tests/common/TestPaths.h, the raw hosts pass them to dlopen as
# they are. QVK_BUILT_PATHS_DIR is the folder to put on the include path.
set(QVK_BUILT_PATHS_DIR ${CMAKE_BINARY_DIR}/built-paths)

function(qvk_write_built_paths)
    set(open "R\"qvkpath(")
    set(close ")qvkpath\"")
    file(GENERATE OUTPUT ${QVK_BUILT_PATHS_DIR}/BuiltPaths.h CONTENT
"// Written by CMake for this build folder (cmake/BuiltPaths.cmake).
#pragma once

namespace builtpaths
{
    constexpr const char* vst3Bundle = ${open}$<GENEX_EVAL:$<TARGET_PROPERTY:QvKorvel_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>${close};
    constexpr const char* vst2Library = ${open}$<TARGET_FILE:QvKorvel_VST>${close};
    constexpr const char* testDataFolder = ${open}${PROJECT_SOURCE_DIR}/tests/data${close};
    constexpr const char* galleryFolder = ${open}${CMAKE_BINARY_DIR}/gallery${close};
    constexpr const char* screenshotFolder = ${open}${CMAKE_BINARY_DIR}/screenshots${close};
}
")
endfunction()
