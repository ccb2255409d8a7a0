#!/usr/bin/env bash
# "--smoke-test" on the development tree exits 0, with the electronic-board package built beside the
# program; on a packaged layout (the executable beside retro_chess_app/data and engine/) it exits 0
# with every delivered engine and 1 with one missing, 1 when a board is expected and the package is
# not there, and 0 once it is; its log line names what is missing.
# Usage: smoke_test.sh <kelmorathix executable> <output folder>
set -euo pipefail
program=$(realpath "$1")
out=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
rm -rf "$out" && mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen LOCALAPPDATA="$out/appdata"
log="$LOCALAPPDATA/KELMORATHIX/kelmorathix.log"

expect_exit() {
  local want=$1; shift
  local code=0
  timeout 120 "$@" >"$out/run.out" 2>&1 || code=$?
  if [[ $code != "$want" ]]; then
    echo "expected exit $want from $*, got $code; log:" >&2; tail -5 "$log" >&2; exit 1
  fi
}

expect_exit 0 "$program" --smoke-test --expect-eboard=1
grep -q "smoke test: missing=\[\] invalid=\[\] bundle=None eboard=True" "$log" \
  || { echo "unexpected smoke test line: $(grep 'smoke test' "$log")" >&2; exit 1; }

# A packaged layout: the executable, its data folder and the four engines beside it.
packaged="$out/packaged"
mkdir -p "$packaged/retro_chess_app" "$packaged/engine/treva96" "$packaged/engine/vantrosk" "$packaged/engine/ostlinder"
cp "$program" "$packaged/"
cp -r "$root/data" "$packaged/retro_chess_app/data"
ln -s "$root/assets/engines/quellon/QuellonCpp" "$packaged/engine/QuellonCpp"
ln -s "$(readlink -f "$root/assets/engines/treva96/TREVA96")" "$packaged/engine/treva96/TREVA96"
ln -s "$(readlink -f "$root/assets/engines/vantrosk/Vantrosk")" "$packaged/engine/vantrosk/Vantrosk"
ln -s "$(readlink -f "$root/assets/engines/ostlinder/Ostlinder")" "$packaged/engine/ostlinder/Ostlinder"
expect_exit 0 "$packaged/kelmorathix" --smoke-test
expect_exit 1 "$packaged/kelmorathix" --smoke-test --expect-eboard=1
grep -q "missing=\['electronic board module: expected 1, available False'\]" "$log" \
  || { echo "the expected board was not reported: $(grep 'smoke test' "$log" | tail -1)" >&2; exit 1; }
cp "$(dirname "$program")/libortle.so" "$packaged/"
expect_exit 0 "$packaged/kelmorathix" --smoke-test --expect-eboard=1
expect_exit 1 "$packaged/kelmorathix" --smoke-test --expect-eboard=0

rm "$packaged/engine/vantrosk/Vantrosk"
expect_exit 1 "$packaged/kelmorathix" --smoke-test
grep 'smoke test' "$log" | tail -1 | grep -q "smoke test: missing=\['$packaged/engine/vantrosk/Vantrosk'\] invalid=\['$packaged/engine/vantrosk/Vantrosk'\]" \
  || { echo "the missing engine was not reported: $(grep 'smoke test' "$log" | tail -1)" >&2; exit 1; }
echo "smoke test exits 0 when complete and 1 when an engine or the expected board is missing"
