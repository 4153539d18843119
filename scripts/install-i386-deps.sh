#!/usr/bin/env bash
# Installs the 32-bit (i386) compiler support and libraries the i386 build
# needs (as root). Exits non-zero with the reason on stderr when they cannot
# be installed, so the caller can skip the 32-bit build and say why.
set -uo pipefail

packages=(g++-multilib libasound2-dev:i386 libfreetype-dev:i386 libx11-dev:i386
          libxext-dev:i386 libxrandr-dev:i386 libxinerama-dev:i386 libxcursor-dev:i386
          libxrender-dev:i386 libpng-dev:i386 libjpeg-dev:i386 zlib1g-dev:i386
          libgtest-dev:i386)

fail() { echo "$*" >&2; exit 1; }

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

[ "$(id -u)" -eq 0 ] || fail "not root, cannot install: ${missing[*]}"
command -v apt-get >/dev/null || fail "no apt-get on this machine, cannot install: ${missing[*]}"

export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386 || fail "dpkg --add-architecture i386 failed"
fi
log=$(mktemp)
apt-get update -qq >"$log" 2>&1 || { cat "$log" >&2; fail "apt-get update failed"; }
apt-get install -y -qq --no-install-recommends "${missing[@]}" >"$log" 2>&1 \
    || { tail -n 20 "$log" >&2; fail "apt-get install of the i386 packages failed"; }
rm -f "$log"
