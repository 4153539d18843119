#!/usr/bin/env bash
# Succeeds when this kernel runs 32-bit x86 programs (some kernels are built,
# or booted, without it; the 32-bit tests then run in qemu's user-mode
# emulator). Needs no 32-bit compiler or library: it runs a 91-byte program of
# its own that only exits.
set -euo pipefail

probe=$(mktemp)
trap 'rm -f "$probe"' EXIT
# ELF32 header (52 bytes); one read+execute segment (32 bytes) that maps the
# whole file at 0x08048000; then the code at 0x08048054:
# xor eax,eax; inc eax; xor ebx,ebx; int 0x80, which is exit(0).
printf '%b' \
    '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00' \
    '\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00' \
    '\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00' \
    '\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08' \
    '\x5b\x00\x00\x00\x5b\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00' \
    '\x31\xc0\x40\x31\xdb\xcd\x80' > "$probe"
chmod +x "$probe"
"$probe" 2>/dev/null
