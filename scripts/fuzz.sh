#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (address and undefined-behaviour sanitizers)
# and runs each for FUZZ_SECONDS seconds (default 180) on a copy of its seed corpus.
# Usage: scripts/fuzz.sh [target...]   targets: fen san pgn (default: all)
# Output: build/fuzz/<target> (program), build/fuzz/corpus-<target>/ (grown corpus), crash files there.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET=${FUZZ_SECONDS:-180}
OUT=build/fuzz
mkdir -p "$OUT"
targets=("$@")
((${#targets[@]})) || targets=(fen san pgn)
CXX=${FUZZ_CXX:-clang++}
FLAGS=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -mpopcnt -Isrc)
status=0
for target in "${targets[@]}"; do
    echo "== building fuzz_$target"
    "$CXX" "${FLAGS[@]}" "tests/fuzz/fuzz_$target.cpp" src/core/chess/*.cpp -o "$OUT/fuzz_$target"
    corpus=$OUT/corpus-$target
    mkdir -p "$corpus"
    cp -n tests/fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
    echo "== running fuzz_$target for ${SECONDS_PER_TARGET}s"
    if ! (cd "$OUT" && "./fuzz_$target" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "corpus-$target" 2>"fuzz_$target.log"); then
        echo "fuzz_$target FOUND A PROBLEM: see $OUT/fuzz_$target.log" >&2
        status=1
    fi
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|^Done|cov:' "$OUT/fuzz_$target.log" | tail -3
done
exit $status
