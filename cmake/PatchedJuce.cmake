# The build compiles a few of JUCE's modules from copies of Debian's modules
# with the small fixes of cmake/juce-patches/<module>.cmake applied (why: see
# each file). Only .cpp files are patched, so every other target keeps including
# the shipped headers (the copies link to them). Each fix replaces one exact
# piece of text; if a JUCE update moves it, configuring stops here instead of
# building the module unpatched.
include_guard(GLOBAL)

set(QVK_PATCHED_JUCE_DIR ${CMAKE_BINARY_DIR}/juce-patched)

# Replaces `before` by `after` in `file` (relative to the module being
# patched), where `before` occurs exactly once. Called by the patch files.
function(qvk_juce_patch file before after)
    set(module ${QVK_JUCE_PATCH_MODULE})
    string(MAKE_C_IDENTIFIER "QVK_JUCE_TEXT_${module}_${file}" text_var)

    if(NOT DEFINED ${text_var})
        if(NOT EXISTS ${JUCE_MODULES_DIR}/${module}/${file})
            message(FATAL_ERROR "${module} patch: ${JUCE_MODULES_DIR}/${module}/${file} not found")
        endif()
        # JUCE's sources have CRLF line ends; the patch texts have LF.
        file(READ ${JUCE_MODULES_DIR}/${module}/${file} original)
        string(REPLACE "\r\n" "\n" ${text_var} "${original}")
        set(QVK_JUCE_PATCHED_FILES ${QVK_JUCE_PATCHED_FILES} ${file} PARENT_SCOPE)
    endif()

    set(text "${${text_var}}")
    string(FIND "${text}" "${before}" first)
    string(FIND "${text}" "${before}" last REVERSE)

    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "${module} patch: the text to replace in ${file} was not found exactly once "
                            "(is JUCE still 7.0.5?):\n${before}")
    endif()

    string(REPLACE "${before}" "${after}" text "${text}")
    set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

# Applies cmake/juce-patches/<module>.cmake to a copy of the module and makes
# each of `targets` (the interface targets that compile the module's sources)
# compile the copy instead.
function(qvk_patch_juce_module module)
    set(targets ${ARGN})
    set(QVK_JUCE_PATCH_MODULE ${module})
    set(QVK_JUCE_PATCHED_FILES "")
    include(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-patches/${module}.cmake)

    # The module without the patched files and its headers, then those, each
    # written only when its text changed so that configuring again rebuilds
    # nothing.
    set(unpatched_filters "")
    foreach(file IN LISTS QVK_JUCE_PATCHED_FILES)
        string(REPLACE "." "\\." file_regex "/${module}/${file}$")
        list(APPEND unpatched_filters REGEX ${file_regex} EXCLUDE)
    endforeach()
    file(COPY ${JUCE_MODULES_DIR}/${module} DESTINATION ${QVK_PATCHED_JUCE_DIR} ${unpatched_filters}
         PATTERN "*.h" EXCLUDE)

    # The headers are links to the shipped ones: a translation unit reaches a
    # header both through the module's include path and relative to a copied
    # .cpp, and clang's #pragma once tells files apart by identity (GCC by
    # size, time and content), so clang would read a copy twice.
    file(GLOB_RECURSE headers RELATIVE ${JUCE_MODULES_DIR}/${module} ${JUCE_MODULES_DIR}/${module}/*.h)
    foreach(header IN LISTS headers)
        set(link ${QVK_PATCHED_JUCE_DIR}/${module}/${header})
        if(NOT IS_SYMLINK ${link})
            get_filename_component(link_dir ${link} DIRECTORY)
            file(MAKE_DIRECTORY ${link_dir})
            file(REMOVE ${link})
            file(CREATE_LINK ${JUCE_MODULES_DIR}/${module}/${header} ${link} SYMBOLIC)
        endif()
    endforeach()

    # A file patched before and not now was copied back with JUCE's old time,
    # older than what was built from its patched text: it is marked new.
    set(patched_list ${QVK_PATCHED_JUCE_DIR}/${module}.patched-files)
    if(EXISTS ${patched_list})
        file(STRINGS ${patched_list} patched_before)
        foreach(file IN LISTS patched_before)
            if(NOT file IN_LIST QVK_JUCE_PATCHED_FILES AND EXISTS ${QVK_PATCHED_JUCE_DIR}/${module}/${file})
                file(TOUCH ${QVK_PATCHED_JUCE_DIR}/${module}/${file})
            endif()
        endforeach()
    endif()
    list(JOIN QVK_JUCE_PATCHED_FILES "\n" patched_now)
    file(WRITE ${patched_list} "${patched_now}\n")

    foreach(file IN LISTS QVK_JUCE_PATCHED_FILES)
        string(MAKE_C_IDENTIFIER "QVK_JUCE_TEXT_${module}_${file}" text_var)
        set(written "")
        if(EXISTS ${QVK_PATCHED_JUCE_DIR}/${module}/${file})
            file(READ ${QVK_PATCHED_JUCE_DIR}/${module}/${file} written)
        endif()
        if(NOT "${written}" STREQUAL "${${text_var}}")
            file(WRITE ${QVK_PATCHED_JUCE_DIR}/${module}/${file} "${${text_var}}")
        endif()
    endforeach()

    foreach(target IN LISTS targets)
        get_target_property(sources ${target} INTERFACE_SOURCES)
        if(NOT sources MATCHES "${JUCE_MODULES_DIR}/${module}/")
            message(FATAL_ERROR "${module} patch: the target ${target} compiles nothing of ${JUCE_MODULES_DIR}/${module}")
        endif()
        string(REPLACE "${JUCE_MODULES_DIR}/${module}/" "${QVK_PATCHED_JUCE_DIR}/${module}/" sources "${sources}")
        set_target_properties(${target} PROPERTIES INTERFACE_SOURCES "${sources}")
    endforeach()
endfunction()

qvk_patch_juce_module(juce_core juce_core)
qvk_patch_juce_module(juce_graphics juce_graphics)
qvk_patch_juce_module(juce_gui_basics juce_gui_basics)
qvk_patch_juce_module(juce_audio_plugin_client juce_audio_plugin_client_VST3 juce_audio_plugin_client_VST)
