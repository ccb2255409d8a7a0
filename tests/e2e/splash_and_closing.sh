#!/usr/bin/env bash
# The console powers up and down as a user sees it, under Xvfb with a fresh user data folder:
#  1. the splash card comes up with its lettering, its check lines and the leaning board (screenshot),
#     checked against the card's design colours at known points; a key ends it and the console stands;
#  2. closing the window shows the closing card (screenshot) before the program ends;
#  3. with a standard engine that never answers its handshake the splash still comes at once, the
#     console stands behind STARTING ENGINE, and the fallback warning comes when the handshake fails;
#  4. closing the console during the splash while that handshake still waits ends the program at once,
#     without TREVA96.
# Usage: splash_and_closing.sh <kelmorathix executable> <output folder>
set -euo pipefail
program=$1
out=$2
bin_dir=$(dirname "$program")
source "$(dirname "$0")/../support/e2e_board.sh"
source "$(dirname "$0")/../support/e2e_cards.sh"

fail() {
  echo "$*" >&2
  [[ -n ${pid:-} ]] && kill -9 "$pid" 2>/dev/null
  exit 1
}

if [[ ${INSIDE_XVFB:-} == 1 ]]; then
  export LOCALAPPDATA="$out/appdata"
  log="$LOCALAPPDATA/KELMORATHIX/kelmorathix.log"
  "$program" &
  pid=$!
  timeout 30 xdotool search --sync --onlyvisible --name '^KELMORATHIX 3100$' >/dev/null || fail "no window"
  expect_splash_card "$out/1-splash.png"

  skip_splash
  wait_for_board "$out/2-console.png" || fail "no console after the key"

  shot="$out/3-closing.png"
  expect_closing_card "$shot"
  (($(count "$shot" '#E8D8C2' "1100x680+$wx+$wy") == 0)) || fail "closing: the board still shows"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "program did not end after its closing card"
  wait "$pid"
  tail -4 "$log" | cut -d' ' -f4- | paste -sd'|' | grep -qx 'close requested|engine closed|window destroyed|main loop ended, exiting' \
    || fail "unexpected closing log: $(tail -4 "$log")"
  grep -qE 'splash music (started|not started \(.+\))$' "$log" || fail "no splash music line in the log"

  # 3. A standard engine that hangs in its handshake.
  export LOCALAPPDATA="$out/appdata-hung"
  log="$LOCALAPPDATA/KELMORATHIX/kelmorathix.log"
  mkdir -p "$LOCALAPPDATA/KELMORATHIX"
  printf '{"standard_engine_path": "%s"}' "$bin_dir/fake_engine_no_uciok" >"$LOCALAPPDATA/KELMORATHIX/engine_config.json"
  started=$(date +%s.%N)
  "$program" &
  pid=$!
  timeout 30 xdotool search --sync --onlyvisible --name '^KELMORATHIX 3100$' >/dev/null || fail "hung engine: no window"
  mapped=$(date +%s.%N)
  # The handshake waits 45 s; the splash must not.
  awk -v a="$started" -v b="$mapped" 'BEGIN { exit !(b - a < 10) }' || fail "hung engine: the window took $(awk -v a="$started" -v b="$mapped" 'BEGIN { print b - a }') s"
  import -window root "$out/4-hung-splash.png"
  skip_splash
  timeout 10 xdotool search --sync --onlyvisible --name '^STARTING ENGINE$' >/dev/null || fail "hung engine: no STARTING ENGINE window"
  import -window root "$out/5-hung-starting.png"
  # The fallback warning: a second window of the console's title, once the handshake has timed out.
  for _ in $(seq 120); do
    (($(xdotool search --onlyvisible --name '^KELMORATHIX 3100$' | wc -l) >= 2)) && break
    sleep 0.5
  done
  (($(xdotool search --onlyvisible --name '^KELMORATHIX 3100$' | wc -l) >= 2)) || fail "hung engine: no fallback warning"
  xdotool search --onlyvisible --name '^STARTING ENGINE$' >/dev/null 2>&1 && fail "hung engine: STARTING ENGINE still up"
  import -window root "$out/6-hung-warning.png"
  kill "$pid" 2>/dev/null
  wait "$pid" || true

  # 4. Closing during the splash while the hung handshake waits behind it.
  rm -f "$log"
  "$program" &
  pid=$!
  timeout 30 xdotool search --sync --onlyvisible --name '^KELMORATHIX 3100$' >/dev/null || fail "hung close: no window"
  sleep 1
  closing=$(date +%s.%N)
  close_console
  ended=$(date +%s.%N)
  # The closing card takes two seconds; the 45 s handshake must not be waited for.
  awk -v a="$closing" -v b="$ended" 'BEGIN { exit !(b - a < 8) }' ||
    fail "hung close: the program took $(awk -v a="$closing" -v b="$ended" 'BEGIN { print b - a }') s to end"
  grep -q "TREVA96" "$log" && fail "hung close: TREVA96 was started on the way out: $(grep TREVA96 "$log")"
  grep -q "main loop ended, exiting" "$log" || fail "hung close: the program did not end as it should"
  pid=""
  exit
fi
rm -rf "$out" && mkdir -p "$out"
INSIDE_XVFB=1 timeout 240 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
echo "splash, console and closing screenshots in $out"
