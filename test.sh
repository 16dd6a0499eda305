#!/usr/bin/env bash
# Builds everything and runs the whole test suite through ctest; exits non-zero on any failure.
# Installs missing Debian packages first (only those dpkg does not know).
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
kerbside_install_packages
kerbside_build
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
ctest --test-dir "${KERBSIDE_BUILD_DIR:-build}" --output-on-failure -j "$(nproc)" "$@"
