#!/usr/bin/env bash
# Installs the dependencies, builds the plug-ins, the tests and the benchmarks,
# and runs every test (unit tests and host tests against the built plug-ins),
# then the unit tests and short fuzz runs under the sanitizers.
# Then builds the 32-bit plug-ins and runs the host tests against them with a
# 32-bit host, checking them against the 64-bit build both ways.
# At its end it prints the CPU seconds each configuration's build and tests took.
#
# Nothing it runs reaches the caller's display: the tests that need one run on
# X servers they start themselves (scripts/with-own-display.sh), everything
# else with a DISPLAY that Xlib cannot parse, so that neither it nor JUCE
# (which opens ":0.0" when DISPLAY is empty) reaches a server.
#
# Run it as yourself: only the missing packages are installed through sudo;
# run through sudo in that user's checkout, it runs as the user who ran sudo
# (scripts/serve-invoking-user.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/serve-invoking-user.sh
export DISPLAY=none

bash scripts/install-deps.sh

source scripts/cpu-seconds.sh
mkdir -p build
export QVK_CPU_LOG=$PWD/build/cpu-seconds.txt
: > "$QVK_CPU_LOG"
print_cpu_seconds() {
    echo "=== CPU seconds (user + system) ==="
    awk '{ print; total += $(NF - 1) } END { printf "%-32s %8.0f s\n", "total", total }' "$QVK_CPU_LOG"
}
trap print_cpu_seconds EXIT

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

snapshots=$PWD/build/snapshots
rm -rf "$snapshots"

build_x86_64() {
    cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
    cmake --build build/test
}
cpu_seconds "x86_64 build" build_x86_64
QVK_SNAPSHOT_OUT=$snapshots/x86_64 \
    cpu_seconds "x86_64 tests" ctest --test-dir build/test --output-on-failure -j "$(nproc)" --timeout 600

# The unit tests again under AddressSanitizer + UndefinedBehaviorSanitizer,
# then a short run of each fuzz target (build/asan).
bash scripts/run-sanitizer-tests.sh

status=0
bash scripts/build-i386.sh test || status=$?
if [ $status -eq 3 ]; then
    echo "=== 32-bit (i386) host tests SKIPPED (reason above); the 64-bit tests ran ==="
    exit 0
fi
[ $status -eq 0 ] || exit $status

# The 32-bit build against the 64-bit one's snapshot, then the 64-bit build
# restoring the 32-bit one's chunk.
QVK_SNAPSHOT_REF=$snapshots/x86_64 QVK_SNAPSHOT_OUT=$snapshots/i386 \
    cpu_seconds "i386 host tests" ctest --test-dir build/i386-test -L host --output-on-failure -j "$(nproc)" --timeout 600
QVK_SNAPSHOT_REF=$snapshots/i386 \
    cpu_seconds "x86_64 cross-build test" ctest --test-dir build/test -R CrossBuildTest --output-on-failure --timeout 600
