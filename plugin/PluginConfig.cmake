# Build-time plug-in configuration read by JUCE's VST3 and VST2 clients.
set(QVK_PRODUCT_NAME "QV-KORVEL")

juce_add_plugin(QvKorvel
    PRODUCT_NAME "${QVK_PRODUCT_NAME}"
    COMPANY_NAME "Zantrel"
    VERSION 1.2.2
    PLUGIN_MANUFACTURER_CODE Zntl
    PLUGIN_CODE Qv37
    FORMATS VST3 VST
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    VST3_CATEGORIES Fx Delay Filter Modulation Reverb
    VST2_CATEGORY kPlugCategEffect
    COPY_PLUGIN_AFTER_BUILD FALSE)

juce_generate_juce_header(QvKorvel)

# The folders of source/, in their layers from top to bottom (each includes
# only from the folders below it; scripts/check-layers.sh checks that): the
# plug-in's entry (creation and editor hooks), the editor, the plug-in core,
# the engine, the effects with their nodes, then the shared signal primitives
# and value texts.
set(QVK_SOURCE_FOLDERS entry gui core engine fx dsp text)
set(QVK_SOURCE_GLOBS)
foreach(folder IN LISTS QVK_SOURCE_FOLDERS)
    list(APPEND QVK_SOURCE_GLOBS ${CMAKE_CURRENT_SOURCE_DIR}/source/${folder}/*.cpp
                                 ${CMAKE_CURRENT_SOURCE_DIR}/source/${folder}/*.h)
endforeach()
file(GLOB_RECURSE QVK_SOURCES CONFIGURE_DEPENDS ${QVK_SOURCE_GLOBS})

# A file outside these folders would silently stay out of the build.
file(GLOB_RECURSE QVK_STRAY_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/source/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/source/*.h)
list(REMOVE_ITEM QVK_STRAY_SOURCES ${QVK_SOURCES})
if(QVK_STRAY_SOURCES)
    message(FATAL_ERROR "Sources outside the folders of QVK_SOURCE_FOLDERS: ${QVK_STRAY_SOURCES}")
endif()
target_sources(QvKorvel PRIVATE ${QVK_SOURCES})
target_include_directories(QvKorvel PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/source)
qvk_unity_build(QvKorvel)

# The embedded fonts are fetched, not committed (assets/FONTS.md): each font
# listed in assets/fonts.sha256 must be in assets/fonts/ with that checksum.
set(QVK_FONT_DIR ${CMAKE_CURRENT_SOURCE_DIR}/assets/fonts)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/fonts.sha256)
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/assets/fonts.sha256 QVK_FONT_SUMS)
set(QVK_FONTS)
set(QVK_BAD_FONTS)
foreach(line IN LISTS QVK_FONT_SUMS)
    if(NOT line MATCHES "^([0-9a-f]+)  (.+\\.ttf)$")
        continue()
    endif()
    set(font_sum ${CMAKE_MATCH_1})
    set(font_file ${QVK_FONT_DIR}/${CMAKE_MATCH_2})
    set(actual_sum "")
    if(EXISTS ${font_file})
        file(SHA256 ${font_file} actual_sum)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${font_file})
    endif()
    if(actual_sum STREQUAL font_sum)
        list(APPEND QVK_FONTS ${font_file})
    else()
        list(APPEND QVK_BAD_FONTS ${CMAKE_MATCH_2})
    endif()
endforeach()
if(QVK_BAD_FONTS OR NOT QVK_FONTS)
    message(FATAL_ERROR "The fonts the editor embeds are missing from assets/fonts/ or do not match "
                        "assets/fonts.sha256: ${QVK_BAD_FONTS}\n"
                        "Get them with `bash scripts/fetch-fonts.sh` (needs the Debian packages npm and "
                        "fonts-open-sans; scripts/install-deps.sh installs both and runs it), then run cmake again.")
endif()
juce_add_binary_data(QvKorvelFonts HEADER_NAME QvkFontData.h NAMESPACE QvkFontData SOURCES ${QVK_FONTS})
target_link_libraries(QvKorvel PRIVATE QvKorvelFonts)

# JUCE modules the plug-in leaves out; the host-test binary builds with the same.
set(QVK_JUCE_OPTIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0)

target_compile_definitions(QvKorvel PUBLIC
    ${QVK_JUCE_OPTIONS}
    JUCE_VST3_CAN_REPLACE_VST2=1
    # A plug-in never runs a modal loop of its own; tests pump messages with
    # tests/common/MessageLoop.h instead.
    JUCE_MODAL_LOOPS_PERMITTED=0)

target_link_libraries(QvKorvel
    PRIVATE
        juce::juce_audio_utils
        juce::juce_dsp
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

# The VST2 library is named like the bundle, without the lib prefix.
set_target_properties(QvKorvel_VST PROPERTIES PREFIX "")

# clang links the sanitizer runtime into executables only: an instrumented
# plug-in takes its symbols from the host that loads it (the raw hosts), which
# JUCE's --no-undefined would refuse.
if(QVK_SANITIZE)
    target_link_options(QvKorvel_VST PRIVATE -Wl,-z,undefs)
    target_link_options(QvKorvel_VST3 PRIVATE -Wl,-z,undefs)
endif()

# Hosts look for the bundle folder named after `uname -m`, which says i686 on a
# 32-bit system, while the bundle layout names the folder i386-linux.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    add_custom_command(TARGET QvKorvel_VST3 POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E create_symlink i386-linux
                "$<GENEX_EVAL:$<TARGET_PROPERTY:QvKorvel_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>/Contents/i686-linux")
endif()
