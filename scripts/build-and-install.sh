#!/usr/bin/env bash
# Installs the dependencies, builds both plug-ins in Release for x86_64 and,
# where the i386 packages can be installed, for i386, and installs them where
# Linux hosts look: ~/.vst3 (one bundle holding both architectures) and ~/.vst
# (the 32-bit VST2 library in ~/.vst/i386-linux). Run it as yourself: only the
# missing packages are installed through sudo; run through sudo in that user's
# checkout, it builds and installs for the user who ran sudo
# (scripts/serve-invoking-user.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/serve-invoking-user.sh

bash scripts/install-deps.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DQVK_BUILD_TESTS=OFF -DQVK_BUILD_BENCH=OFF
cmake --build build/release --target QvKorvel_VST3 QvKorvel_VST

status=0
bash scripts/build-i386.sh release || status=$?
[ $status -eq 0 ] || [ $status -eq 3 ] || exit $status

# Written beside the installed files and renamed onto them, so that a host
# playing the plug-in meanwhile keeps the code it loaded.
if [ $status -eq 0 ]; then
    bash scripts/install-plugins.sh build/release/QvKorvel_artefacts/Release build/i386-release/QvKorvel_artefacts/Release
else
    bash scripts/install-plugins.sh build/release/QvKorvel_artefacts/Release
    echo "=== The 32-bit (i386) plug-ins were NOT built (reason above); only the 64-bit ones are installed ==="
fi
