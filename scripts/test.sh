#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs every test:
#   build/release   the whole program, warnings as errors, all tests
#   build/asan      the Qt-free libraries under the address and undefined-behaviour sanitizers
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
scripts/install_npm.sh

scripts/build.sh build/release -DKX_WERROR=ON
scripts/build.sh build/asan -DKX_WERROR=ON -DKX_CORE_ONLY=ON -DKX_SANITIZE=ON -DKX_BUILD_BENCH=OFF

status=0
(cd build/release && ctest --output-on-failure -j2 --timeout 600) || status=1
(cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j2 --timeout 600) || status=1
if ((status)); then echo "TESTS FAILED" >&2; else echo "ALL TESTS PASSED"; fi
exit $status
