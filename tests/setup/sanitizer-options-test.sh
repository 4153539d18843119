#!/usr/bin/env bash
# The sanitizers' options as scripts/run-sanitizer-tests.sh builds them, for a
# checkout whose path holds a space, a colon, a comma and letters beyond ASCII:
# a program that leaks on purpose must start with them and have its leak
# suppressed by the checkout's scripts/lsan-suppressions.txt, and must fail once
# that file is gone.
#
#     sanitizer-options-test.sh <qvk_leaking_program>
set -euo pipefail

program=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

checkout="$scratch/My Plug-ins: Größe, Документы/korvel"
mkdir -p "$checkout/scripts"
echo "leak:${program##*/}" > "$checkout/scripts/lsan-suppressions.txt"

unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
source "$source_dir/scripts/sanitizer-options.sh"
sanitizer_options "$checkout"

# In a shell of its own, which reports the abort into the output.
run() { ( "$program" || exit $? ) >"$scratch/out" 2>&1; }

failures=0
if ! run; then
    echo "FAIL: the leak was not suppressed with LSAN_OPTIONS=$LSAN_OPTIONS:"
    tail -n 5 "$scratch/out"
    failures=1
fi

rm "$checkout/scripts/lsan-suppressions.txt"
if run || ! grep -q "failed to read suppressions file" "$scratch/out"; then
    echo "FAIL: the suppressions were not looked for in the checkout:"
    tail -n 5 "$scratch/out"
    failures=1
fi

[ $failures -eq 0 ] && echo "sanitizer options: the checkout's suppressions were read"
exit $failures
