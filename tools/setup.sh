#!/usr/bin/env bash
# Shared set-up for ./play.sh and ./test.sh: installs the Debian packages the build needs (only
# those dpkg does not already know, so a ready machine needs no network), then configures and
# builds incrementally into ./build. Sourced, not run: the caller decides what to do afterwards.
set -euo pipefail

KERBSIDE_PACKAGES=(
  build-essential cmake pkg-config ccache clang-format
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libepoxy-dev libbullet-dev
  nlohmann-json3-dev libglm-dev libcurl4-openssl-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri libegl1-mesa-dev libgles-dev
  fonts-noto-core fonts-noto-cjk
)

kerbside_install_packages() {
  local missing=()
  for pkg in "${KERBSIDE_PACKAGES[@]}"; do
    dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

kerbside_build() {
  local root build_dir
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  build_dir="${KERBSIDE_BUILD_DIR:-$root/build}"
  local launcher=()
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  # Configuring an existing build folder is quick and picks up new files and options.
  cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE="${KERBSIDE_BUILD_TYPE:-RelWithDebInfo}" \
    "${launcher[@]}" ${KERBSIDE_CMAKE_ARGS:-} >/dev/null
  cmake --build "$build_dir" -j "$(nproc)"
}
