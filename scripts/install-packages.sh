#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need that this machine
# lacks: as root directly, otherwise through sudo, asked once for all of them.
# The 32-bit (i386) ones, and qemu-user where the kernel cannot run 32-bit
# programs, are installed when they can be; without them the 64-bit build goes
# on and build-i386.sh says why it skips. When needed packages are missing and
# cannot be installed, it names them and the one command that installs them,
# and fails before anything is built.
#
#     install-packages.sh            what the other scripts run
#     install-packages.sh --as-root  the apt-get steps alone (what sudo runs)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/debian-packages.sh

# Fills `needed` (the build stops without them) and `wanted` (the 32-bit
# build and its tests).
find_missing() {
    mapfile -t needed < <(missing_packages "${build_packages[@]}")
    # npm fetches the fonts; a machine whose Node.js already brings its own npm
    # (which conflicts with Debian's package) keeps it.
    command -v npm >/dev/null || needed+=(npm)
    mapfile -t wanted < <(missing_packages "${i386_packages[@]}")
    bash scripts/runs-i386.sh || command -v qemu-i386 >/dev/null || wanted+=(qemu-user)
}

needs_i386_architecture() {
    [[ " $* " == *":i386 "* ]]
}

# The one command that installs the named packages on a fresh machine.
install_command() {
    local steps="apt-get update && apt-get install -y --no-install-recommends $*"
    needs_i386_architecture "$@" && steps="dpkg --add-architecture i386 && $steps"
    echo "sudo sh -c '$steps'"
}

install_as_root() {
    export DEBIAN_FRONTEND=noninteractive
    if needs_i386_architecture "${wanted[@]}" && ! dpkg --print-foreign-architectures | grep -qx i386; then
        dpkg --add-architecture i386 || echo "dpkg --add-architecture i386 failed" >&2
    fi
    apt-get update -qq || echo "apt-get update failed" >&2
    if [ ${#needed[@]} -gt 0 ]; then
        apt-get install -y -qq --no-install-recommends "${needed[@]}" || return 1
    fi
    if [ ${#wanted[@]} -gt 0 ]; then
        local log
        log=$(mktemp)
        apt-get install -y -qq --no-install-recommends "${wanted[@]}" >"$log" 2>&1 \
            || { tail -n 20 "$log" >&2; echo "apt-get install of the 32-bit packages failed" >&2; }
        rm -f "$log"
    fi
}

find_missing
[ ${#needed[@]} -eq 0 ] && [ ${#wanted[@]} -eq 0 ] && exit 0

if [ "${1:-}" = "--as-root" ]; then
    install_as_root
    exit
fi

if [ "$(id -u)" -eq 0 ]; then
    install_as_root || true
    why="apt-get failed (see above)"
elif command -v sudo >/dev/null; then
    asked=("${needed[@]}" "${wanted[@]}")
    echo "=== Installing the missing Debian packages through sudo: ${asked[*]} ==="
    sudo bash scripts/install-packages.sh --as-root || true
    why="sudo or apt-get failed (see above)"
else
    why="this is not root and there is no sudo here"
fi

find_missing
if [ ${#needed[@]} -gt 0 ]; then
    {
        echo "error: the build needs these Debian packages, which are missing: ${needed[*]}"
        echo "They could not be installed: $why."
        echo "Install them with this one command, then run this again:"
        echo "    $(install_command "${needed[@]}" "${wanted[@]}")"
    } >&2
    exit 1
fi
if [ ${#wanted[@]} -gt 0 ]; then
    echo "note: the 32-bit (i386) packages could not be installed ($why): ${wanted[*]}." >&2
    echo "The 64-bit build goes on. To add them: $(install_command "${wanted[@]}")" >&2
fi
