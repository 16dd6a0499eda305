#!/usr/bin/env bash
# Builds the game and starts it in a window. Extra arguments pass through to the binary.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
kerbside_install_packages
kerbside_build
exec "${KERBSIDE_BUILD_DIR:-build}/kerbside" "$@"
