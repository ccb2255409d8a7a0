#!/usr/bin/env bash
# Installs what the build, the program and the tests need on a Debian machine.
# Safe to run again: only missing packages are installed.
set -euo pipefail

APT_PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-multimedia-dev libqt6multimedia6 qt6-svg-dev libqt6svg6
  libfreetype-dev nlohmann-json3-dev libx11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix googletest wine64
  stockfish ethereal-chess toga2 glaurung pgn-extract scid-data polyglot fairymax
  xvfb xauth xdotool x11-utils imagemagick hyperfine valgrind time sox
  fonts-dejavu-core fonts-liberation2
  dpkg-dev file desktop-file-utils appstream

)

missing=()
for pkg in "${APT_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then
    if command -v sudo >/dev/null; then SUDO="sudo"; else
      echo "error: packages missing (${missing[*]}) and neither root nor sudo is available" >&2
      exit 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  if ! $SUDO apt-get update -qq; then
    echo "error: apt-get update failed; check the network or the apt sources" >&2
    exit 1
  fi
  if ! $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
    echo "error: could not install: ${missing[*]}" >&2
    exit 1
  fi
fi
