#!/usr/bin/env bash
# Installs the built plug-ins where Linux hosts look: the VST3 bundle as
# ~/.vst3/QV-KORVEL.vst3 (the x86_64 build's, with the i386 build's modules
# added when it is given) and the VST2 libraries as ~/.vst/QV-KORVEL.so and
# ~/.vst/i386-linux/QV-KORVEL.so.
#
#     install-plugins.sh <x86_64 artefacts folder> [<i386 artefacts folder>]
#
# A host may have the installed plug-in loaded, its modules mapped: writing
# into one of those files takes the code from under it (SIGBUS). So no file
# that is installed is ever written. Everything new is first copied beside its
# place under a hidden temporary name that no host scans for (the bundle as a
# whole new folder), and only once every copy is whole is each renamed onto
# its place. A host that loaded the old plug-in keeps it until it loads it
# again; a scan finds the old files or the new ones, never a part of either.
# A copy that fails or is interrupted leaves the old install as it was, and
# no temporary file outlives the script.
set -euo pipefail

[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 <x86_64 artefacts> [<i386 artefacts>]" >&2; exit 2; }
artefacts=$1
artefacts32=${2:-}

vst3_dir=$HOME/.vst3
vst2_dir=$HOME/.vst
bundle=$vst3_dir/QV-KORVEL.vst3

# What is made here gets the permissions a plain copy would give it.
mode_of() { printf '%o' $(( 8#$(stat -c %a -- "$1") & ~8#$(umask) )); }

# Temporary copies not yet renamed into place, removed however the script ends;
# the old bundle, once it has stepped aside, goes back if the new one never
# arrived, and is removed once it has.
staged=()
aside=
finish() {
    if [ -n "$aside" ]; then
        if [ -e "$bundle" ] || [ -L "$bundle" ]; then
            rm -rf -- "$aside"
        else
            mv -T -- "$aside" "$bundle"
        fi
    fi
    [ ${#staged[@]} -eq 0 ] || rm -rf -- "${staged[@]}"
}
trap finish EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# A copy of the file `source` beside `target`, under a name ending in random
# letters rather than ".so".
stage_file() {
    local source=$1 target=$2 copy
    copy=$(mktemp -- "${target%/*}/.${target##*/}.XXXXXX")
    staged+=("$copy")
    cp -- "$source" "$copy"
    chmod -- "$(mode_of "$source")" "$copy"
    staged_copy=$copy
}

mkdir -p -- "$vst3_dir" "$vst2_dir"

# The new bundle, whole, beside the old one.
new_bundle=$(mktemp -d -- "$vst3_dir/.QV-KORVEL.vst3.XXXXXX")
staged+=("$new_bundle")
cp -R -- "$artefacts/VST3/QV-KORVEL.vst3/." "$new_bundle/"
[ -z "$artefacts32" ] || cp -a -- "$artefacts32/VST3/QV-KORVEL.vst3/Contents/." "$new_bundle/Contents/"
chmod -- "$(mode_of "$artefacts/VST3/QV-KORVEL.vst3")" "$new_bundle"

# A library installed as a link is replaced where the link leads, as a copy
# through the link would have done.
vst2_target=$(realpath -m -- "$vst2_dir/QV-KORVEL.so")
stage_file "$artefacts/VST/QV-KORVEL.so" "$vst2_target"
vst2_copy=$staged_copy

if [ -n "$artefacts32" ]; then
    mkdir -p -- "$vst2_dir/i386-linux"
    vst2_target32=$(realpath -m -- "$vst2_dir/i386-linux/QV-KORVEL.so")
    stage_file "$artefacts32/VST/QV-KORVEL.so" "$vst2_target32"
    vst2_copy32=$staged_copy
fi

# Every copy is whole: into place, each with one rename. A folder can only be
# renamed onto an empty one, so the old bundle first steps aside onto a hidden
# empty folder (a link to one onto a hidden empty file), and is removed once
# the new one is in its place.
if [ -e "$bundle" ] || [ -L "$bundle" ]; then
    if [ -d "$bundle" ] && [ ! -L "$bundle" ]; then
        aside=$(mktemp -d -- "$vst3_dir/.QV-KORVEL.vst3.old-XXXXXX")
    else
        aside=$(mktemp -- "$vst3_dir/.QV-KORVEL.vst3.old-XXXXXX")
    fi
    mv -T -- "$bundle" "$aside"
fi
mv -T -- "$new_bundle" "$bundle"
mv -T -- "$vst2_copy" "$vst2_target"
[ -z "$artefacts32" ] || mv -T -- "$vst2_copy32" "$vst2_target32"
staged=()

echo "Installed $bundle (x86_64) and $vst2_dir/QV-KORVEL.so"
[ -z "$artefacts32" ] || echo "Installed the 32-bit $bundle (i386) and $vst2_dir/i386-linux/QV-KORVEL.so"
