#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (as root).
set -euo pipefail

packages=(g++ make cmake pkgconf ninja-build ccache juce-modules-source fst-dev
          libgtest-dev googletest libbenchmark-dev fonts-open-sans
          # the displays the editor tests start for themselves
          # (scripts/with-own-display.sh), whose pointer they move through XTest
          xvfb xauth libxtst6
          # the sanitizer and fuzzing build: clang, its runtimes (ASan, UBSan,
          # libFuzzer) and llvm-symbolizer for readable reports
          clang libclang-rt-14-dev llvm-14)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# npm fetches the fonts; a machine whose Node.js already brings its own npm
# (which conflicts with Debian's package) keeps it.
command -v npm >/dev/null || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The fonts the editor embeds (fetched once, then verified offline).
bash "$(dirname "$0")/fetch-fonts.sh"
