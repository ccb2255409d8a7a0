#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs every test:
#   build/release   the whole program, warnings as errors, all tests
#   build/asan      the Qt-free libraries under the address and undefined-behaviour sanitizers
#   build/mingw     the Qt-free libraries cross-compiled for Windows (their Win32 halves must compile),
#                   and the Win32 platform tests, run under Wine
# and then the packages: the .deb installed with apt, run and purged, and the portable edition.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
scripts/install_npm.sh

scripts/build.sh build/release -DKX_WERROR=ON
scripts/build.sh build/asan -DKX_WERROR=ON -DKX_CORE_ONLY=ON -DKX_SANITIZE=ON -DKX_BUILD_BENCH=OFF
scripts/build.sh build/mingw -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DKX_WERROR=ON -DKX_CORE_ONLY=ON \
  -DKX_BUILD_TESTS=OFF -DKX_BUILD_BENCH=OFF -DKX_WINE_TESTS=ON

status=0
(cd build/release && ctest --output-on-failure -j2 --timeout 600) || status=1
(cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j2 --timeout 600) || status=1
tests/wine/run_wine_tests.sh build/mingw || status=1
packaging/package_test.sh build/release build/release/test-output/packages || status=1
if ((status)); then echo "TESTS FAILED" >&2; else echo "ALL TESTS PASSED"; fi
exit $status
