#!/usr/bin/env bash
# Installs the dependencies, builds both plug-ins in Release and installs them
# where Linux hosts look: ~/.vst3 and ~/.vst.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DQVK_BUILD_TESTS=OFF -DQVK_BUILD_BENCH=OFF
cmake --build build/release --target QvKorvel_VST3 QvKorvel_VST

artefacts=build/release/QvKorvel_artefacts/Release
mkdir -p "$HOME/.vst3" "$HOME/.vst"
rm -rf "$HOME/.vst3/QV-KORVEL.vst3"
cp -r "$artefacts/VST3/QV-KORVEL.vst3" "$HOME/.vst3/"
cp "$artefacts/VST/QV-KORVEL.so" "$HOME/.vst/"
echo "Installed $HOME/.vst3/QV-KORVEL.vst3 and $HOME/.vst/QV-KORVEL.so"
