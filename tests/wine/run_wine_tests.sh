#!/usr/bin/env bash
# Runs the Win32 platform tests of a MinGW build tree (configured with -DKX_WINE_TESTS=ON) under
# Debian's wine64, in a Wine prefix of the tree's own (made on the first run, about 10 s).
# Usage: tests/wine/run_wine_tests.sh <mingw-build-dir>
set -euo pipefail
build=$(realpath "$1")
wine=/usr/lib/wine/wine64
[[ -x $wine ]] || { echo "wine64 is not installed (scripts/install_deps.sh installs it)" >&2; exit 1; }
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all
timeout 300 "$wine" "$build/bin/win32_platform_tests.exe"
