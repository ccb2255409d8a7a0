#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) in build/fuzz and runs each for
# a while on a copy of its seed corpus:   tests/fuzz/run_fuzz.sh [seconds per target, default 300]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-300}
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DKX_CORE_ONLY=ON -DKX_FUZZ=ON -DKX_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build build/fuzz -j2
for target in build/fuzz/bin/*_fuzz; do
  name=$(basename "$target" _fuzz)
  work=build/fuzz/corpus/$name
  mkdir -p "$work" build/fuzz/findings
  cp -n tests/fuzz/corpus/$name/* "$work"/ 2>/dev/null || true
  echo "== $name: ${seconds}s"
  "$target" "$work" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -artifact_prefix=build/fuzz/findings/ -print_final_stats=1
done
