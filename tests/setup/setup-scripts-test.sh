#!/usr/bin/env bash
# Runs scripts/build-and-install.sh as the people who run it: a desktop user
# (everything installed; packages missing, with sudo rights or without), that
# user through sudo, and root with no sudo user (CI). Each run has a scratch
# checkout (a copy of scripts/), a scratch home and stand-ins for the build and
# the package tools (tests/setup/stubs, first on PATH), and this checks where
# the plug-ins land, whose files they and the checkout are, and what was asked
# of sudo and apt-get.
#
# Run as root, the user is a uid of its own (through setpriv) and the sudo runs
# are tested too; run as a user, the user is the caller and those are skipped.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
source "$source_dir/tests/setup/scratch-checkout.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
# A copy, so that the other uid reaches them wherever the checkout is.
cp -r "$source_dir/tests/setup/stubs" "$scratch/"
stubs=$scratch/stubs

is_root=0
[ "$(id -u)" -eq 0 ] && is_root=1
user_uid=$(id -u)
[ $is_root -eq 1 ] && user_uid=4242
user_name=qvk-desktop-user

failures=0
fail() { echo "FAIL [$case_name]: $*"; failures=$((failures + 1)); }
finish() {
    [ $failures -eq 0 ] && echo "setup scripts: all cases passed"
    exit $((failures > 0))
}

# A scratch checkout, home and stub state for one case, owned by `owner`.
new_case() {
    case_name=$1
    local owner=$2
    dir=$scratch/$case_name
    checkout=$dir/checkout
    home=$dir/home
    state=$dir/state
    mkdir -p "$home" "$dir/root-home"
    new_scratch_checkout "$checkout" "$state"
    chmod 666 "$state/missing" "$state/calls"
    chmod 777 "$state"
    [ $is_root -eq 1 ] && chown -R "$owner:$owner" "$checkout" "$home"
    return 0
}

# Runs build-and-install.sh in the case's checkout as `who`: the user, root,
# or root as sudo leaves it for the user (who then exists only in this run's
# own mount namespace); with more `env` settings after it. Into $dir/out and
# $dir/status.
run_install() {
    local who=$1 as=() settings=()
    shift
    case $who in
        user)
            [ $is_root -eq 1 ] && as=(setpriv --reuid="$user_uid" --regid="$user_uid" --clear-groups)
            settings=(HOME="$home" USER="$user_name") ;;
        root)
            settings=(HOME="$dir/root-home") ;;
        sudo)
            cp /etc/passwd "$dir/passwd"
            cp /etc/group "$dir/group"
            echo "$user_name:x:$user_uid:$user_uid::$home:/bin/bash" >> "$dir/passwd"
            echo "$user_name:x:$user_uid:" >> "$dir/group"
            # shellcheck disable=SC2016 # expanded by the inner shell
            as=(unshare --mount bash -c 'mount --bind "$1/passwd" /etc/passwd &&
                                         mount --bind "$1/group" /etc/group || exit 99
                                         shift; exec "$@"' _ "$dir")
            settings=(HOME="$dir/root-home" USER=root SUDO_USER="$user_name" SUDO_UID="$user_uid"
                      SUDO_GID="$user_uid" SUDO_COMMAND="/usr/bin/bash scripts/build-and-install.sh") ;;
    esac
    local status=0
    (cd "$dir" && "${as[@]}" env -i PATH="$stubs:$PATH" QVK_STUB_STATE="$state" "${settings[@]}" "$@" \
        bash "$checkout/scripts/build-and-install.sh") >"$dir/out" 2>&1 || status=$?
    echo $status > "$dir/status"
}

expect_status() {
    [ "$(cat "$dir/status")" = "$1" ] || fail "exit status $(cat "$dir/status"), expected $1; output:
$(cat "$dir/out")"
}

expect_output() {
    grep -qF -- "$1" "$dir/out" || fail "the output does not say \"$1\""
}

calls_of() { grep -c "^$1 " "$state/calls" || true; }

# `arches`: the architectures whose plug-ins must be in `where`, owned by `uid`.
expect_plugins() {
    local where=$1 uid=$2 arches=$3 arch
    for arch in $arches; do
        local vst3=$where/.vst3/QV-KORVEL.vst3/Contents/$arch/QV-KORVEL.so
        local vst2=$where/.vst/QV-KORVEL.so
        [ "$arch" = i386-linux ] && vst2=$where/.vst/i386-linux/QV-KORVEL.so
        for f in "$vst3" "$vst2"; do
            [ -f "$f" ] || { fail "no plug-in at $f"; continue; }
            [ "$(stat -c %u "$f")" = "$uid" ] || fail "$f belongs to uid $(stat -c %u "$f"), not $uid"
        done
    done
    [[ $arches == *i386* ]] || [ ! -e "$where/.vst/i386-linux" ] || fail "a 32-bit plug-in was installed"
}

# Nothing in the checkout or the home belongs to anyone but `uid`.
expect_all_owned_by() {
    local foreign
    foreign=$(find "$checkout" "$home" ! -user "$1" | head -n 3)
    [ -z "$foreign" ] || fail "files not uid $1's: $foreign"
}

# --- a desktop user with everything installed
new_case user-with-everything "$user_uid"
run_install user
expect_status 0
expect_plugins "$home" "$user_uid" "x86_64-linux i386-linux"
expect_all_owned_by "$user_uid"
[ "$(calls_of sudo)$(calls_of apt-get)" = 00 ] || fail "sudo or apt-get was called"

# --- a desktop user with packages missing, 64-bit and 32-bit ones
# (sudo granted: asked once for both, then the build goes on)
new_case user-sudo-granted "$user_uid"
printf 'cmake\nlibx11-dev:i386\n' > "$state/missing"
run_install user QVK_STUB_SUDO=grant
expect_status 0
expect_plugins "$home" "$user_uid" "x86_64-linux i386-linux"
expect_all_owned_by "$user_uid"
[ "$(calls_of sudo)" = 1 ] || fail "sudo was asked $(calls_of sudo) times, not once"
grep -q "^sudo $user_uid bash scripts/install-packages.sh --as-root$" "$state/calls" \
    || fail "sudo was not asked to install the packages: $(grep ^sudo "$state/calls")"
[ "$(calls_of apt-get)" = 0 ] || fail "apt-get was run as the user"

# --- sudo refused: needed packages stop the run before the build with the
# packages named and the command that installs them; missing 32-bit ones
# only skip the 32-bit build
new_case user-sudo-refused "$user_uid"
printf 'cmake\nlibx11-dev:i386\n' > "$state/missing"
run_install user QVK_STUB_SUDO=refuse
expect_status 1
expect_output "the build needs these Debian packages, which are missing: cmake"
expect_output "sudo sh -c 'dpkg --add-architecture i386 && apt-get update && apt-get install -y --no-install-recommends cmake libx11-dev:i386'"
grep -q "lock" "$dir/out" && fail "apt-get ran as the user"
[ "$(calls_of cmake)" = 0 ] || fail "the build started"
[ ! -e "$home/.vst3" ] || fail "something was installed"

new_case user-sudo-refused-i386 "$user_uid"
printf 'libx11-dev:i386\n' > "$state/missing"
run_install user QVK_STUB_SUDO=refuse
expect_status 0
expect_output "32-bit (i386) build SKIPPED"
expect_output "libx11-dev:i386"
expect_plugins "$home" "$user_uid" "x86_64-linux"

if [ $is_root -eq 0 ]; then
    echo "Not root: the runs through sudo and as root were skipped."
    finish
fi

# --- root with no sudo user, as CI: root's home
new_case root-alone 0
run_install root
expect_status 0
expect_plugins "$dir/root-home" 0 "x86_64-linux i386-linux"

# --- a user whose build/ holds root's files from an earlier run as root
new_case user-with-roots-leftovers "$user_uid"
mkdir -p "$checkout/build/release"
run_install user
expect_status 1
expect_output "sudo chown -R $user_uid:$user_uid $checkout/build $checkout/assets/fonts"
[ "$(calls_of cmake)" = 0 ] || fail "the build started"

if ! unshare --mount true 2>/dev/null; then
    echo "unshare --mount is not available: the runs through sudo were skipped."
else
    # --- the user through sudo: packages as root, the rest as the user, into
    # the user's home; root's leftovers in build/ are handed back, root's home
    # is untouched
    new_case user-through-sudo "$user_uid"
    mkdir -p "$checkout/build/release" && touch "$checkout/build/release/old.o"
    chown -R 0:0 "$checkout/build"
    printf 'cmake\nlibx11-dev:i386\n' > "$state/missing"
    run_install sudo
    expect_status 0
    expect_plugins "$home" "$user_uid" "x86_64-linux i386-linux"
    expect_all_owned_by "$user_uid"
    [ -z "$(ls -A "$dir/root-home")" ] || fail "root's home was written: $(ls -A "$dir/root-home")"
    grep -q "^apt-get 0 install .*cmake" "$state/calls" || fail "the packages were not installed as root"
    [ "$(calls_of sudo)" = 0 ] || fail "sudo was called again"
    grep "^cmake " "$state/calls" | grep -vq "^cmake $user_uid " && fail "cmake ran as another user than the user"

    # --- through sudo in a checkout that is root's: for root, and it says so
    new_case sudo-in-roots-checkout 0
    run_install sudo
    expect_status 0
    expect_output "this checkout is not $user_name's"
    expect_plugins "$dir/root-home" 0 "x86_64-linux i386-linux"
    [ ! -e "$home/.vst3" ] || fail "installed into the user's home"
fi

finish
