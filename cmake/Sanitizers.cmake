# AddressSanitizer + UndefinedBehaviorSanitizer build (scripts/run-sanitizer-tests.sh
# configures it in build/asan with clang). Everything, JUCE's modules included,
# is instrumented, and carries libFuzzer's coverage hooks so the fuzz targets
# can link against the same plug-in library as the unit tests.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QVK_SANITIZE needs clang (configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang)")
endif()

# JUCE 7.0.5 copies an empty MemoryBlock with memcpy (nullptr, nullptr, 0),
# which the nonnull-attribute check stops on (every juce::URL copy does it);
# that one check is left out.
set(QVK_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize=nonnull-attribute
    -fno-omit-frame-pointer -fno-sanitize-recover=undefined)

add_compile_options(${QVK_SANITIZER_FLAGS} -fsanitize=fuzzer-no-link)
add_link_options(${QVK_SANITIZER_FLAGS})

# The sanitizer build is for the unit tests and the fuzz targets; the host
# tests load the plug-in into an uninstrumented host and stay in build/test.
add_compile_definitions(QVK_SANITIZE=1)
