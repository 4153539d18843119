# Parsing JUCE's header is most of what compiling one of our sources costs
# (some nine tenths of a typical test file), so the plug-in, its tests and its
# benchmarks are compiled in batches of sources that share one parse: a unity
# build. Turn it off with -DQVK_UNITY_BUILD=OFF to rebuild single files while
# working on them.
#
#     qvk_unity_build (target)
#
# Sources of one batch share a translation unit, so two of them must not
# define the same name at file scope (an anonymous namespace included).
option(QVK_UNITY_BUILD "Compile the plug-in, tests and benchmarks in batches that parse JUCE's header once" ON)

function(qvk_unity_build target)
    if(NOT QVK_UNITY_BUILD)
        return()
    endif()

    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # A test fixture in an anonymous namespace is fine in a source of its own;
    # GCC warns about it once the source is included into a batch.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)

    # JUCE's module sources set options of their own before they include the
    # module headers: each stays a translation unit of its own.
    file(GLOB module_sources ${JUCE_MODULES_DIR}/*/*.cpp ${QVK_PATCHED_JUCE_DIR}/*/*.cpp)
    set_source_files_properties(${module_sources} TARGET_DIRECTORY ${target}
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
