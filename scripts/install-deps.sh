#!/usr/bin/env bash
# Installs what the build and the tests need: the Debian packages this
# machine lacks (through sudo unless run as root, see install-packages.sh)
# and the fonts the editor embeds (fetched once, then verified offline).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/serve-invoking-user.sh

bash scripts/install-packages.sh
bash scripts/fetch-fonts.sh
