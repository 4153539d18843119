#!/usr/bin/env bash
# Installs the dependencies, builds the plug-ins, the tests and the benchmarks,
# and runs every test (unit tests and host tests against the built plug-ins).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
cmake --build build/test
ctest --test-dir build/test --output-on-failure -j "$(nproc)" --timeout 600
