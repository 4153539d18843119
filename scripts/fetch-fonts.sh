#!/usr/bin/env bash
# Puts the fonts the plug-in embeds into assets/fonts/ and checks each file
# against assets/fonts.sha256. Nunito Sans comes from the npm package
# @expo-google-fonts/nunito-sans (npm pack, no install), Open Sans Bold from
# Debian's fonts-open-sans. Does nothing (and needs no network) when every
# file is already there with the right checksum.
set -euo pipefail
cd "$(dirname "$0")/.."

package=@expo-google-fonts/nunito-sans@0.4.2
sums=$PWD/assets/fonts.sha256
dest=$PWD/assets/fonts
open_sans=/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf

all_present() {
    (cd "$dest" 2>/dev/null && sha256sum --check --status "$sums" 2>/dev/null)
}

if all_present; then
    echo "Fonts present and verified in assets/fonts/"
    exit 0
fi

mkdir -p "$dest"

if [ ! -f "$open_sans" ]; then
    echo "error: $open_sans is missing; install the Debian package fonts-open-sans" >&2
    exit 1
fi
cp "$open_sans" "$dest/"

command -v npm >/dev/null || { echo "error: npm is missing; install the Debian package npm" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# --prefer-offline takes the tarball from npm's cache when an earlier run put it there.
if ! (cd "$work" && npm pack --prefer-offline --silent "$package" >/dev/null); then
    echo "error: npm could not fetch $package (no network, and not in npm's cache)" >&2
    exit 1
fi
tar -xzf "$work"/*.tgz -C "$work"

for weight in 200ExtraLight 300Light 400Regular 600SemiBold 700Bold 900Black; do
    cp "$work/package/$weight/NunitoSans_$weight.ttf" "$dest/"
done
cp "$work/package/LICENSE_FONT" "$dest/"

if ! (cd "$dest" && sha256sum --check --quiet "$sums"); then
    echo "error: a font file does not match assets/fonts.sha256; removing the fetched files" >&2
    (cd "$dest" && cut -d' ' -f3 "$sums" | xargs rm -f)
    exit 1
fi
echo "Fonts fetched and verified into assets/fonts/"
