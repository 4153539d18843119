# Sourced by the set-up tests: a scratch checkout at $1 holding a copy of the
# scripts and fonts that verify, and an empty stub state at $2 (nothing
# missing, no calls). $source_dir is the real checkout.
new_scratch_checkout() {
    local checkout=$1 state=$2
    mkdir -p "$checkout/assets/fonts" "$state"
    cp -r "$source_dir/scripts" "$checkout/"
    # The kernel's 32-bit support is not what these runs are about.
    printf '#!/usr/bin/env bash\nexit 0\n' > "$checkout/scripts/runs-i386.sh"
    echo font > "$checkout/assets/fonts/Font.ttf"
    (cd "$checkout/assets/fonts" && sha256sum Font.ttf > ../fonts.sha256)
    : > "$state/missing"
    : > "$state/calls"
}
