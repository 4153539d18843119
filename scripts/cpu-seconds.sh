# Sourced by the test scripts: runs a command and records the CPU seconds
# (user + system, its child processes included) it took, so that the test
# run can print at its end what each configuration's build and tests cost and
# a growth shows early. Records only when QVK_CPU_LOG names a file.
#
#     cpu_seconds "<configuration>: <step>" cmake --build build/test

# The command runs in a command substitution: keep `set -e` there, so a
# failing step of a function stops it.
shopt -s inherit_errexit

cpu_seconds() {
    local label=$1
    shift

    # `time` reports on the shell's stderr; the command keeps its own streams.
    local TIMEFORMAT='%3U %3S' report
    exec {out}>&1 {err}>&2
    report=$( { time "$@" 1>&$out 2>&$err; } 2>&1 )
    exec {out}>&- {err}>&-

    [ -n "${QVK_CPU_LOG:-}" ] || return 0
    local user sys
    read -r user sys <<< "$report"
    awk -v label="$label" -v user="$user" -v sys="$sys" \
        'BEGIN { printf "%-32s %8.0f s\n", label, user + sys }' >> "$QVK_CPU_LOG"
}
