#!/usr/bin/env bash
# Builds the unit tests and the fuzz targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build/asan, runs the unit tests (those that need
# a display on X servers of their own), then runs each fuzz target for a short
# fixed number of inputs from a seed corpus that the plug-in's own code writes
# (real chunks, archives, pasted text, settings files). The target that drops
# files on the editor builds it on a display of its own; nothing else reaches
# a display (see scripts/run-tests.sh).
#
#     bash scripts/run-sanitizer-tests.sh              # what scripts/run-tests.sh runs
#     bash scripts/run-sanitizer-tests.sh --fuzz-only  # skip the unit tests
#     QVK_FUZZ_RUNS=200000 bash scripts/run-sanitizer-tests.sh --fuzz-only   # a longer fuzz run
#     QVK_FUZZ_SECONDS=600 bash scripts/run-sanitizer-tests.sh --fuzz-only   # or by time, per target
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/serve-invoking-user.sh
export DISPLAY=none

build=build/asan
runs=${QVK_FUZZ_RUNS:-2000}
seconds=${QVK_FUZZ_SECONDS:-0}
jobs=${QVK_JOBS:-$(nproc)}
unit_tests=1
[ "${1:-}" = "--fuzz-only" ] && unit_tests=0

source scripts/cpu-seconds.sh

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

# -O1 and line tables only keep the instrumented build and its tests quick;
# the sanitizers need no more for their reports.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
    -DQVK_SANITIZE=ON -DQVK_BUILD_BENCH=OFF "${launcher[@]}"

targets=(qvk_fuzz)
[ $unit_tests -eq 1 ] && targets+=(qvk_unit_tests qvk_raw_host_tests qvk_leaking_program)
cpu_seconds "asan build" cmake --build "$build" -j "$jobs" --target "${targets[@]}"

source scripts/sanitizer-options.sh
sanitizer_options "$PWD"

if [ $unit_tests -eq 1 ]; then
    echo "=== unit tests under AddressSanitizer + UndefinedBehaviorSanitizer ==="
    cpu_seconds "asan unit tests" ctest --test-dir "$build" -L unit --output-on-failure -j "$jobs" --timeout 900
    echo "=== the *OnDisplay suites under AddressSanitizer + UndefinedBehaviorSanitizer, on displays of their own ==="
    cpu_seconds "asan display tests" ctest --test-dir "$build" -L display --output-on-failure -j "$jobs" --timeout 900
    echo "=== the built plug-ins in raw hosts under AddressSanitizer + UndefinedBehaviorSanitizer ==="
    cpu_seconds "asan raw host tests" ctest --test-dir "$build" -L rawhost --output-on-failure -j "$jobs" --timeout 900
fi

echo "=== fuzz targets: $([ "$seconds" -gt 0 ] && echo "$seconds s" || echo "$runs runs") each ==="
corpus=$build/fuzz-corpus
rm -rf "$corpus"
"$build/tests/fuzz/qvk_fuzz_corpus" "$corpus/seeds"

limit=(-runs="$runs")
[ "$seconds" -gt 0 ] && limit=(-max_total_time="$seconds")

run_fuzz_targets() {
    for fuzzer in "$build"/tests/fuzz/qvk_fuzz_*; do
        name=${fuzzer##*/qvk_fuzz_}
        [ "$name" = corpus ] && continue
        seeds=$corpus/seeds/$name
        mkdir -p "$corpus/found/$name" "$seeds"
        echo "--- $name"
        # New inputs go to found/; the seeds stay as written. Artifacts (crashing
        # inputs) land in build/asan/fuzz-artifacts.
        mkdir -p "$build/fuzz-artifacts"
        log=$build/fuzz-artifacts/$name.log
        # The targets that read XML text mutate with the markup, entities and
        # names that JUCE's parser and conversions give a meaning to.
        dict=()
        case $name in
            hostchunk|clipboard|presetarchive|settingsfile|fxunitpreset) dict=(-dict=tests/fuzz/xml.dict) ;;
        esac
        # Dropped files reach the editor through JUCE's X11 code: it is built on a display.
        display=()
        [ "$name" = editordrop ] && display=(bash scripts/with-own-display.sh)
        status=0
        "${display[@]}" "$fuzzer" "${limit[@]}" "${dict[@]}" -seed=1 -max_len=131072 -timeout=30 -rss_limit_mb=4096 \
            -artifact_prefix="$build/fuzz-artifacts/$name-" -print_final_stats=1 \
            "$corpus/found/$name" "$seeds" >"$log" 2>&1 || status=$?
        grep -E "^(INFO: seed corpus|Done|stat::(number_of_executed_units|average_exec_per_sec))" "$log" || true
        if [ $status -ne 0 ]; then
            tail -n 80 "$log"
            echo "fuzz target $name FAILED (exit $status); the input is in $build/fuzz-artifacts"
            exit 1
        fi
    done
}
cpu_seconds "asan fuzz runs" run_fuzz_targets
echo "=== sanitizer tests passed ==="
