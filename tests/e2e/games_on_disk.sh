#!/usr/bin/env bash
# Saves a game as a user would: the real program under Xvfb with a fresh user data folder set to
# "Human vs Human" plays 1. e4 e5 by clicks, SAVE opens "SAVE CHESS GAME", a name without extension
# is typed, and the file written is a PGN game of those moves with ".pgn" added. Screenshots and the
# file stay in the output folder.
# Usage: games_on_disk.sh <kelmorathix executable> <output folder>
set -euo pipefail
program=$1
out=$2
bin_dir=$(dirname "$program")
rm -rf "$out" && mkdir -p "$out"
export LOCALAPPDATA="$out/appdata"
mkdir -p "$LOCALAPPDATA/KELMORATHIX"
echo '{"ui": {"play_mode": "Human vs Human"}}' >"$LOCALAPPDATA/KELMORATHIX/engine_config.json"
saved="$out/first game"

fail() { echo "$*" >&2; exit 1; }
source "$(dirname "$0")/../support/e2e_board.sh"

if [[ ${INSIDE_XVFB:-} == 1 ]]; then
  "$program" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  xdotool search --sync --onlyvisible --name '^KELMORATHIX 3100$' >/dev/null
  wait_for_board "$out/start.png"
  square=$((board_side / 8))
  click() { xdotool mousemove $((board_left + $1 * square + square / 2)) $((board_top + $2 * square + square / 2)) click 1; sleep 0.4; }
  click 4 6; click 4 4; click 4 1; click 4 3
  import -window root "$out/played.png"
  # SAVE is the third key of the deck's first row, at a fixed place below the board at this size.
  xdotool mousemove $((board_left + board_side * 127 / 502)) $((board_top + board_side * 583 / 502)) click 1
  timeout 15 xdotool search --sync --onlyvisible --name '^SAVE CHESS GAME$' >/dev/null || fail "SAVE opened no dialog"
  sleep 0.5
  import -window root "$out/save_dialog.png"
  xdotool type "$saved"
  xdotool key Return
  for _ in $(seq 50); do [[ -f "$saved.pgn" ]] && break; sleep 0.1; done
  sleep 0.5
  import -window root "$out/saved.png"
  "$bin_dir/x_close_window" "KELMORATHIX 3100"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "program did not end after its window was closed"
  wait "$pid"
  trap - EXIT
  exit
fi
INSIDE_XVFB=1 timeout 120 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
[[ -f "$saved.pgn" ]] || fail "no $saved.pgn was written"
grep -qx '\[Result "\*"\]' "$saved.pgn" || fail "the saved game has no Result tag"
grep -qx '1. e4 e5 \*' "$saved.pgn" || fail "the saved game does not hold 1. e4 e5: $(cat "$saved.pgn")"
tail -1 "$LOCALAPPDATA/KELMORATHIX/kelmorathix.log" | grep -q 'main loop ended, exiting' || fail "unexpected last log line"
echo "played 1. e4 e5 and saved it as $saved.pgn; screenshots in $out"
