#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb, 1280x800, 24 bits), so that
# what needs a display never reaches the caller's. The server picks the first
# free display number itself (-displayfd: parallel runs never race for one),
# listens on no TCP port and admits only clients with its own cookie. It ends
# with the command, however the command ends, and with this script even when
# this script is killed.
#
#     bash scripts/with-own-display.sh <command> [arguments...]
#
# Exits with the command's status, or 125 when the server does not start.
set -euo pipefail

dir=$(mktemp -d "${TMPDIR:-/tmp}/qvk-display-XXXXXX")
server=
command=

# TERM to what still runs, then one bounded wait for all of it (a loaded
# machine may take a while), then KILL to whatever outlived it.
# shellcheck disable=SC2317  # run by the EXIT trap
stop() {
    local pids=() pid tenths
    for pid in $command $server; do
        kill -TERM "$pid" 2>/dev/null && pids+=("$pid")
    done
    for ((tenths = 100; tenths > 0 && ${#pids[@]} > 0; --tenths)); do
        local alive=()
        for pid in "${pids[@]}"; do
            kill -0 "$pid" 2>/dev/null && alive+=("$pid")
        done
        pids=(${alive[@]+"${alive[@]}"})
        [ ${#pids[@]} -eq 0 ] || sleep 0.1
    done
    for pid in ${pids[@]+"${pids[@]}"}; do
        echo "with-own-display: $pid did not end within 10 s of TERM; killing it" >&2
        kill -KILL "$pid" 2>/dev/null || true
    done
    rm -rf "$dir"
}
trap stop EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The server reads every cookie of its -auth file, whatever display the entry
# names; clients look theirs up by display number, added once it is known.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
: >"$dir/auth"
: >"$dir/number"
xauth -q -f "$dir/auth" add :0 . "$cookie"

# The parent-death signal ends the server with this script even when this
# script gets no chance to stop it (killed outright, as by a test timeout).
setpriv --pdeathsig TERM \
    Xvfb -displayfd 3 -nolisten tcp -auth "$dir/auth" -screen 0 1280x800x24 \
    3>"$dir/number" >"$dir/server.log" 2>&1 &
server=$!

number=
for ((tenths = 300; tenths > 0; --tenths)); do
    # The number comes with a newline once the server takes connections.
    read -r number <"$dir/number" && [[ $number =~ ^[0-9]+$ ]] && break
    number=
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$number" ]; then
    echo "with-own-display: Xvfb did not start within 30 s:" >&2
    cat "$dir/server.log" >&2
    exit 125
fi

xauth -q -f "$dir/auth" add ":$number" . "$cookie"
export DISPLAY=:$number XAUTHORITY=$dir/auth

# In the background, so that a signal to this script stops it at once; it
# ends with this script too.
status=0
setpriv --pdeathsig TERM "$@" &
command=$!
wait "$command" || status=$?
command=
exit $status
