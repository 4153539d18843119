# Sourced by scripts/run-sanitizer-tests.sh and its test: the options the
# sanitizers run the instrumented programs with, each taken from the
# environment when it is set there.
#
#     sanitizer_options <checkout>     exports ASAN_OPTIONS, UBSAN_OPTIONS, LSAN_OPTIONS

# A value as the sanitizers' option strings take it. Unquoted, a value ends at
# a space, a colon or a comma, so a path with any of them is quoted; a path
# holding both kinds of quote cannot be written at all.
sanitizer_option_value() {
    if [[ $1 != *\"* ]]; then
        printf '"%s"' "$1"
    elif [[ $1 != *\'* ]]; then
        printf "'%s'" "$1"
    else
        echo "error: the sanitizers cannot be given a path that holds both kinds of quote: $1" >&2
        return 1
    fi
}

sanitizer_options() {
    local suppressions
    suppressions=$(sanitizer_option_value "$1/scripts/lsan-suppressions.txt")
    export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:strict_string_checks=1:check_initialization_order=1}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$suppressions:print_suppressions=0}
}
