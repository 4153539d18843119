# Sourced by the stubs: appends "<tool> <uid> <arguments>" to the calls log.
echo "${0##*/} $(id -u) $*" >> "$QVK_STUB_STATE/calls"
