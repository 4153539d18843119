#!/usr/bin/env bash
# Keeps the layers of source/ reading top to bottom: core -> engine -> fx ->
# fx/nodes, each of them -> the shared primitives; the editor -> core and the
# primitives. Lists every include that runs against them; exits 1 if any.
set -uo pipefail
cd "$(dirname "$0")/../source"

status=0

# forbid <folder> <pattern of included folders> <why>
forbid()
{
    [ -d "$1" ] || return 0
    local hits
    hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($2)/" "$1" --include='*.h' --include='*.cpp' || true)
    if [ -n "$hits" ]; then
        echo "layer check: $3"
        echo "$hits" | sed 's/^/  source\//'
        status=1
    fi
}

forbid engine 'gui' "the engine does not use the editor"
forbid fx 'core|engine' "the effects use neither the plug-in core nor the engine"
forbid dsp 'core|engine|fx|gui|text' "the signal primitives use nothing of the plug-in"
forbid text 'core|engine|fx|gui|dsp' "the shared value texts use nothing of the plug-in"

[ $status -eq 0 ] && echo "layer check: includes follow the layers"
exit $status
