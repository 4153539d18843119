#!/usr/bin/env bash
# Builds the 32-bit (i386) VST3 bundle and VST2 library beside the 64-bit ones.
#   build-i386.sh release   the plug-ins only, into build/i386-release
#   build-i386.sh test      the plug-ins and the 32-bit host tests, into build/i386-test
# When this machine cannot build (or, for the tests, run) 32-bit code, it says
# why and exits with status 3, so callers go on with the 64-bit build alone.
# It installs nothing: scripts/install-packages.sh installs the i386 packages
# (and qemu-user where it is needed) with the others, asking sudo once.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/serve-invoking-user.sh
source scripts/debian-packages.sh

mode=${1:-release}
case "$mode" in
    release) dir=build/i386-release; tests=OFF; targets=(QvKorvel_VST3 QvKorvel_VST) ;;
    test)    dir=build/i386-test;    tests=ON;  targets=(QvKorvel_VST3 QvKorvel_VST qvk_host_tests qvk_raw_host_tests) ;;
    *) echo "usage: $0 [release|test]" >&2; exit 2 ;;
esac

skip() {
    echo "=== 32-bit (i386) build SKIPPED: $* ===" >&2
    exit 3
}

missing=$(missing_packages "${i386_packages[@]}")
[ -z "$missing" ] || skip "the i386 packages are missing (${missing//$'\n'/ }); bash scripts/install-packages.sh installs them, through sudo"

probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'int main() { return 0; }' > "$probe/probe.cpp"
g++ -m32 "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null \
    || skip "g++ -m32 cannot build a 32-bit program here"

# The test programs run as on a 32-bit system, where `uname -m` says i686 (the
# VST3 host picks the bundle folder by it): natively under setarch where the
# kernel runs 32-bit programs, otherwise in qemu's user-mode emulator.
emulator=()
if [ "$tests" = ON ]; then
    if setarch i686 "$probe/probe" 2>/dev/null; then
        emulator=("-DCMAKE_CROSSCOMPILING_EMULATOR=setarch;i686")
    else
        command -v qemu-i386 >/dev/null \
            || skip "this kernel cannot run 32-bit programs and qemu-user is missing; bash scripts/install-packages.sh installs it, through sudo"
        qemu-i386 "$probe/probe" || skip "this kernel cannot run 32-bit programs and qemu-i386 fails too"
        emulator=("-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v qemu-i386)")
    fi
fi

source scripts/cpu-seconds.sh

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE=cmake/i386-linux.cmake \
      -DQVK_BUILD_TESTS=$tests -DQVK_BUILD_BENCH=OFF "${launcher[@]}" "${emulator[@]}"
cpu_seconds "i386 build" cmake --build "$dir" --target "${targets[@]}"
