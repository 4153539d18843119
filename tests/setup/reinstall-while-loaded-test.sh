#!/usr/bin/env bash
# Runs scripts/build-and-install.sh again while a host has the installed
# plug-ins loaded: a process keeps all four installed modules (the bundle's
# x86_64 and i386 ones, both VST2 libraries) mapped and reads every page of
# them in a loop, while the install runs once with the same build and once with
# a build of other sources. The process must live on, seeing the bytes it
# mapped, and the installed files must then be the build's. An install broken
# off, by a full disk or Ctrl-C during a copy or by Ctrl-C as the new bundle
# takes the old one's place, must leave the installed files as they were, and
# no temporary file may remain.
#
#     reinstall-while-loaded-test.sh <qvk_mapped_module_reader>
#
# Like the set-up test, it runs the real scripts in a scratch checkout and
# home with stand-ins for the build and the package tools (tests/setup/stubs):
# only the install's copies are real.
set -euo pipefail

reader_program=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
source "$source_dir/tests/setup/scratch-checkout.sh"
scratch=$(mktemp -d)
reader=
stop_reader() {
    [ -z "$reader" ] || { kill -TERM "$reader" 2>/dev/null || true; wait "$reader" 2>/dev/null || true; }
    rm -rf "$scratch"
}
trap stop_reader EXIT

failures=0
fail() { echo "FAIL [$case_name]: $*"; failures=$((failures + 1)); }

checkout=$scratch/checkout
home=$scratch/home
state=$scratch/state
mkdir -p "$home"
new_scratch_checkout "$checkout" "$state"

# A cp that breaks off its copy of a VST2 library halfway, as a full disk does
# (QVK_STUB_BREAK=full: an error) or as Ctrl-C does (interrupt: SIGINT to the
# whole process group, as a terminal sends it); and an mv that is interrupted
# as the new bundle would take the old one's place (swap).
mkdir "$scratch/breaking"
cat > "$scratch/breaking/cp" <<'EOF'
#!/usr/bin/env bash
from=${*: -2:1}
to=${*: -1}
if [ "$QVK_STUB_BREAK" = swap ] || [ ! -f "$from" ] || [ "${from##*/}" != QV-KORVEL.so ]; then
    exec /bin/cp "$@"
fi
[ -d "$to" ] && to=$to/${from##*/}
head -c $(( $(stat -c %s "$from") / 2 )) "$from" > "$to"
echo "broken off: $to" >> "$QVK_STUB_STATE/calls"
if [ "$QVK_STUB_BREAK" = interrupt ]; then
    kill -INT 0
    sleep 10
fi
echo "cp: error writing '$to': No space left on device" >&2
exit 1
EOF
cat > "$scratch/breaking/mv" <<'EOF'
#!/usr/bin/env bash
if [ "$QVK_STUB_BREAK" = swap ] && [ "${*: -1}" = "$HOME/.vst3/QV-KORVEL.vst3" ] && [[ ${*: -2:1} != *.old-* ]]; then
    echo "broken off: ${*: -1}" >> "$QVK_STUB_STATE/calls"
    kill -INT 0
    sleep 10
fi
exec /bin/mv "$@"
EOF
chmod +x "$scratch/breaking/cp" "$scratch/breaking/mv"

# Builds and installs sources of version $1 (with more `env` settings after
# it), in a process group of its own. Into $scratch/out; returns its status.
run_install() {
    local version=$1
    shift
    (cd "$checkout" && setsid --wait env -i PATH="$source_dir/tests/setup/stubs:$PATH" HOME="$home" \
        QVK_STUB_STATE="$state" QVK_STUB_SOURCE="$version" QVK_STUB_MODULE_BYTES=$((4 << 20)) "$@" \
        bash scripts/build-and-install.sh) >"$scratch/out" 2>&1
}

installed=("$home/.vst3/QV-KORVEL.vst3/Contents/x86_64-linux/QV-KORVEL.so"
           "$home/.vst3/QV-KORVEL.vst3/Contents/i386-linux/QV-KORVEL.so"
           "$home/.vst/QV-KORVEL.so"
           "$home/.vst/i386-linux/QV-KORVEL.so")

# The installed plug-ins are what the last build made, whole, and nothing else
# is there.
expect_installed_build() {
    local built=$checkout/build/release/QvKorvel_artefacts/Release
    local built32=$checkout/build/i386-release/QvKorvel_artefacts/Release
    local files=("$built/VST3/QV-KORVEL.vst3/Contents/x86_64-linux/QV-KORVEL.so"
                 "$built32/VST3/QV-KORVEL.vst3/Contents/i386-linux/QV-KORVEL.so"
                 "$built/VST/QV-KORVEL.so"
                 "$built32/VST/QV-KORVEL.so") i
    for i in "${!installed[@]}"; do
        cmp -s "${files[$i]}" "${installed[$i]}" || fail "${installed[$i]} is not the build's ${files[$i]}"
    done
    [ "$(readlink "$home/.vst3/QV-KORVEL.vst3/Contents/i686-linux")" = i386-linux ] \
        || fail "the bundle's i686-linux link is missing"
    expect_no_temporary_files
}

expect_no_temporary_files() {
    local left
    left=$(find "$home/.vst3" "$home/.vst" -mindepth 1 -name '.*')
    [ -z "$left" ] || fail "temporary files remain: $left"
}

case_name="first install"
run_install 1 || fail "the install failed: $(cat "$scratch/out")"
expect_installed_build

# --- installing again under a host that has the plug-ins loaded
"$reader_program" "$scratch/mapped" "${installed[@]}" &
reader=$!
for ((tenths = 300; tenths > 0; --tenths)); do
    [ -e "$scratch/mapped" ] && break
    sleep 0.1
done
[ -e "$scratch/mapped" ] || { echo "the reader did not map the modules"; exit 1; }

case_name="the same build again, loaded"
run_install 1 || fail "the install failed: $(cat "$scratch/out")"
expect_installed_build

case_name="another build, loaded"
# What an older bundle layout held goes with it.
stale=$home/.vst3/QV-KORVEL.vst3/Contents/Resources/moduleinfo.json
mkdir -p "${stale%/*}" && touch "$stale"
run_install 2 || fail "the install failed: $(cat "$scratch/out")"
expect_installed_build
[ ! -e "$stale" ] || fail "a file of the older bundle survived: $stale"

case_name="the loaded modules"
kill -TERM "$reader" 2>/dev/null || true
status=0
wait "$reader" || status=$?
reader=
case $status in
    0) ;;
    135|138) fail "the process that had them loaded died of SIGBUS" ;;
    *) fail "the bytes the process had loaded changed under it (exit $status)" ;;
esac

# --- an install broken off, while copying or while putting the copies in
# place: it fails, and the last install stays
for break_as in full interrupt swap; do
    case_name="an install broken off: $break_as"
    mkdir -p "$scratch/before"
    for i in "${!installed[@]}"; do cp "${installed[$i]}" "$scratch/before/$i" || true; done
    if PATH="$scratch/breaking:$PATH" run_install 3 QVK_STUB_BREAK=$break_as; then
        fail "the install reported success"
    fi
    grep -q "^broken off: " "$state/calls" || fail "nothing was broken off: $(cat "$scratch/out")"
    : > "$state/calls"
    for i in "${!installed[@]}"; do
        cmp -s "$scratch/before/$i" "${installed[$i]}" || fail "${installed[$i]} changed"
    done
    expect_no_temporary_files
done

[ $failures -eq 0 ] && echo "reinstall while loaded: all cases passed"
exit $((failures > 0))
