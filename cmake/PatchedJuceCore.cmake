# The build compiles juce_core from a copy of Debian's module with the small
# fixes of cmake/juce-patches/juce_core.cmake applied (why: see that file).
# Only .cpp files are patched, so every other target keeps including the
# shipped headers. Each fix replaces one exact piece of text; if a JUCE update
# moves it, configuring stops here instead of building the module unpatched.
include_guard(GLOBAL)

set(QVK_PATCHED_JUCE_CORE ${CMAKE_BINARY_DIR}/juce-patched/juce_core)
set(QVK_JUCE_CORE_PATCHES ${CMAKE_CURRENT_LIST_DIR}/juce-patches/juce_core.cmake)
set(QVK_JUCE_CORE_PATCHED_FILES "")

# Replaces `before` by `after` in `file` (relative to juce_core), where
# `before` occurs exactly once. Called by the patch file.
function(qvk_juce_core_patch file before after)
    string(MAKE_C_IDENTIFIER "QVK_JUCE_CORE_TEXT_${file}" text_var)

    if(NOT DEFINED ${text_var})
        if(NOT EXISTS ${JUCE_MODULES_DIR}/juce_core/${file})
            message(FATAL_ERROR "juce_core patch: ${JUCE_MODULES_DIR}/juce_core/${file} not found")
        endif()
        # JUCE's sources have CRLF line ends; the patch texts have LF.
        file(READ ${JUCE_MODULES_DIR}/juce_core/${file} original)
        string(REPLACE "\r\n" "\n" ${text_var} "${original}")
        set(QVK_JUCE_CORE_PATCHED_FILES ${QVK_JUCE_CORE_PATCHED_FILES} ${file} PARENT_SCOPE)
    endif()

    set(text "${${text_var}}")
    string(FIND "${text}" "${before}" first)
    string(FIND "${text}" "${before}" last REVERSE)

    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "juce_core patch: the text to replace in ${file} was not found exactly once "
                            "(is JUCE still 7.0.5?):\n${before}")
    endif()

    string(REPLACE "${before}" "${after}" text "${text}")
    set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

include(${QVK_JUCE_CORE_PATCHES})

# The module without the patched files, then those, each written only when its
# text changed so that configuring again rebuilds nothing.
set(unpatched_filters "")
foreach(file IN LISTS QVK_JUCE_CORE_PATCHED_FILES)
    string(REPLACE "." "\\." file_regex "/juce_core/${file}$")
    list(APPEND unpatched_filters REGEX ${file_regex} EXCLUDE)
endforeach()
file(COPY ${JUCE_MODULES_DIR}/juce_core DESTINATION ${CMAKE_BINARY_DIR}/juce-patched ${unpatched_filters})

foreach(file IN LISTS QVK_JUCE_CORE_PATCHED_FILES)
    string(MAKE_C_IDENTIFIER "QVK_JUCE_CORE_TEXT_${file}" text_var)
    set(written "")
    if(EXISTS ${QVK_PATCHED_JUCE_CORE}/${file})
        file(READ ${QVK_PATCHED_JUCE_CORE}/${file} written)
    endif()
    if(NOT "${written}" STREQUAL "${${text_var}}")
        file(WRITE ${QVK_PATCHED_JUCE_CORE}/${file} "${${text_var}}")
    endif()
endforeach()

# The module target compiles the copy.
get_target_property(juce_core_sources juce_core INTERFACE_SOURCES)
if(NOT juce_core_sources MATCHES "${JUCE_MODULES_DIR}/juce_core/juce_core.cpp")
    message(FATAL_ERROR "juce_core patch: the juce_core target does not compile ${JUCE_MODULES_DIR}/juce_core/juce_core.cpp")
endif()
string(REPLACE "${JUCE_MODULES_DIR}/juce_core/" "${QVK_PATCHED_JUCE_CORE}/" juce_core_sources "${juce_core_sources}")
set_target_properties(juce_core PROPERTIES INTERFACE_SOURCES "${juce_core_sources}")

unset(unpatched_filters)
unset(file_regex)
unset(text_var)
unset(written)
unset(juce_core_sources)
