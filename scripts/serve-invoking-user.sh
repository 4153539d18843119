# Sourced at the top of the scripts that build, test or install, with the
# checkout as the working folder, so that they work for the user who runs them:
#
# - Run through sudo by the user whose checkout this is, the script installs
#   the missing Debian packages as root, hands back to that user what an
#   earlier run as root left in build/ and assets/fonts/, then runs again as
#   that user with their own home. The builds, the fonts, the caches and the
#   installed plug-ins are theirs, and root's own folders stay untouched.
# - Run as root with no sudo user (CI, a container, a root login), or in a
#   checkout that is root's, it goes on as root, for root's home.
# - Run as a user, it stops at once when build/ or assets/fonts/ hold files of
#   root's, which it could not rewrite, and says how to hand them back.

# What the scripts write in the checkout, left as root's by runs before: only
# folders that, links resolved, lie inside the checkout.
qvk_outputs=()
for qvk_output in build assets/fonts; do
    qvk_real=$(realpath -e -- "$qvk_output" 2>/dev/null) || continue
    [[ $qvk_real == "$(pwd -P)"/* ]] && qvk_outputs+=("$qvk_real")
done

if [ "$(id -u)" -eq 0 ]; then
    if [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
        IFS=: read -r _ _ qvk_uid qvk_gid _ qvk_home _ < <(getent passwd "$SUDO_USER") || true
        if [ -n "${qvk_uid:-}" ] && [ "$qvk_uid" != 0 ] && [ "$(stat -c %u .)" = "$qvk_uid" ]; then
            bash scripts/install-packages.sh
            [ ${#qvk_outputs[@]} -eq 0 ] || find "${qvk_outputs[@]}" -user 0 -exec chown -h "$qvk_uid:$qvk_gid" {} +
            exec setpriv --reuid="$qvk_uid" --regid="$qvk_gid" --init-groups \
                env -u SUDO_USER -u SUDO_UID -u SUDO_GID -u SUDO_COMMAND \
                    HOME="$qvk_home" USER="$SUDO_USER" LOGNAME="$SUDO_USER" \
                    bash "scripts/${0##*/}" "$@"
        fi
        echo "note: this checkout is not $SUDO_USER's, so this runs for root, into root's home ($HOME)." >&2
        echo "To install for $SUDO_USER, clone the project as $SUDO_USER and run this as $SUDO_USER." >&2
        # Said once: the scripts this one runs go on as root without a word.
        unset SUDO_USER
    fi
else
    qvk_roots=
    [ ${#qvk_outputs[@]} -eq 0 ] || qvk_roots=$(find "${qvk_outputs[@]}" -user 0 -print -quit 2>/dev/null || true)
    if [ -n "$qvk_roots" ]; then
        {
            echo "error: an earlier run as root left files of root's here, which this run could not rewrite:"
            echo "    $qvk_roots (and maybe more in ${qvk_outputs[*]})"
            echo "Hand them back with this one command (or run this command once through sudo,"
            echo "which does the same), then run it again:"
            echo "    sudo chown -R $(id -u):$(id -g) ${qvk_outputs[*]}"
        } >&2
        exit 1
    fi
fi
