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

artefacts=build/release/QvKorvel_artefacts/Release
mkdir -p "$HOME/.vst3" "$HOME/.vst"
rm -rf "$HOME/.vst3/QV-KORVEL.vst3"
cp -r "$artefacts/VST3/QV-KORVEL.vst3" "$HOME/.vst3/"
cp "$artefacts/VST/QV-KORVEL.so" "$HOME/.vst/"
echo "Installed $HOME/.vst3/QV-KORVEL.vst3 (x86_64) and $HOME/.vst/QV-KORVEL.so"

if [ $status -eq 0 ]; then
    artefacts32=build/i386-release/QvKorvel_artefacts/Release
    cp -a "$artefacts32/VST3/QV-KORVEL.vst3/Contents/." "$HOME/.vst3/QV-KORVEL.vst3/Contents/"
    mkdir -p "$HOME/.vst/i386-linux"
    cp "$artefacts32/VST/QV-KORVEL.so" "$HOME/.vst/i386-linux/"
    echo "Installed the 32-bit $HOME/.vst3/QV-KORVEL.vst3 (i386) and $HOME/.vst/i386-linux/QV-KORVEL.so"
else
    echo "=== The 32-bit (i386) plug-ins were NOT built (reason above); only the 64-bit ones are installed ==="
fi
