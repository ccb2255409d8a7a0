#!/usr/bin/env bash
# An engine series as a user runs it, from a fresh user data folder: MATCH opens ENGINE MATCH SETUP
# with TREVA96 against Quellon; TIME PER MOVE 0.2 s and GAMES 4 are typed, START MATCH shows the
# match panel beside the board; PAUSE MATCH holds the game after its move, CONTINUE MATCH goes on,
# and after the fourth game the ENGINE MATCH SERIES box names the PGN file, which holds the four
# games with the colours swapped, beside the series' line in results.txt. Screenshots and both
# files stay in the output folder.
# Usage: engine_match.sh <kelmorathix executable> <output folder>
set -euo pipefail
program=$1
out=$2
bin_dir=$(dirname "$program")
rm -rf "$out" && mkdir -p "$out"
export LOCALAPPDATA="$out/appdata"
matches="$LOCALAPPDATA/KELMORATHIX/matches"
mkdir -p "$LOCALAPPDATA/KELMORATHIX"

shot() { import -window root "$out/$1.png"; }
fail() { echo "$*" >&2; exit 1; }
source "$(dirname "$0")/../support/e2e_board.sh"
source "$(dirname "$0")/../support/e2e_keys.sh"
source "$(dirname "$0")/../support/e2e_windows.sh"

if [[ ${INSIDE_XVFB:-} == 1 ]]; then
  # The match panel's keys lie under its output boxes, the only VFD-black boxes left of the board
  # and above the deck: sets pause_x, stop_x and keys_y from the screenshot $1.
  find_panel_keys() {
    local box w h x y
    box=$(convert "$out/$1.png" -crop "${board_left}x$((deck_y - 30))+0+0" +repage -fuzz 1% -fill black +opaque '#101214' \
      -fill white -opaque '#101214' -format '%@' info:)
    read -r w h x y < <(echo "$box" | tr 'x+' '  ')
    ((w > 100)) || fail "no match panel on $1 (box $box)"
    panel_box="${w}x${h}+${x}+${y}"
    keys_y=$(keys_along "$out/$1.png" $((x + 20)) $((y + h)) 60 down | head -1) || true
    [[ -n $keys_y ]] || fail "no keys under the match panel's output boxes on $1"
    pause_x=$(key_at 1 "$out/$1.png" "$x" "$keys_y" "$w") || true
    stop_x=$(key_at 2 "$out/$1.png" "$x" "$keys_y" "$w") || true
    [[ -n $pause_x && -n $stop_x ]] || fail "no PAUSE MATCH and STOP MATCH keys on $1"
  }

  start_console start

  # 1. ENGINE MATCH SETUP: TREVA96 and Quellon are the default players; the depth has the keyboard,
  # Tab leads to the time per move and on to the games.
  press "$match_key_x" "$deck_y"
  window "ENGINE MATCH SETUP" setup
  xdotool key Tab ctrl+a type 0.2
  xdotool key Tab Tab Tab Tab Tab ctrl+a
  xdotool type 4
  shot setup-filled
  xdotool key Return
  sleep 3
  wait_for_board "$out/running.png"
  deck_y=$((board_top + board_side * 638 / 502))
  find_panel_keys running

  # 2. PAUSE MATCH: the game holds after the move in progress; CONTINUE MATCH goes on. The panel's
  # status and output boxes tell (the board's move LEDs go dark on their own).
  press "$pause_x" "$keys_y"
  sleep 2
  shot paused-1
  sleep 1.5
  shot paused-2
  (($(differs paused-1 paused-2 "$panel_box") == 0)) || fail "the match went on while it was paused"
  press "$pause_x" "$keys_y"
  sleep 2
  shot continued
  (($(differs paused-2 continued "$panel_box") > 0)) || fail "the match stood still after CONTINUE MATCH"

  # 3. The four games end with the ENGINE MATCH SERIES box.
  # Message boxes carry the program's title: the box is the second window of that name.
  for _ in $(seq 1200); do [[ -f $matches/results.txt ]] && break; sleep 0.5; done
  [[ -f $matches/results.txt ]] || fail "the series did not end"
  for _ in $(seq 50); do
    (($(xdotool search --onlyvisible --name '^KELMORATHIX 3100$' | wc -l) > 1)) && break
    sleep 0.2
  done
  (($(xdotool search --onlyvisible --name '^KELMORATHIX 3100$' | wc -l) > 1)) || fail "no ENGINE MATCH SERIES box"
  sleep 0.5
  shot series-box
  xdotool key Return
  sleep 1
  shot after-series
  close_console
  exit
fi
INSIDE_XVFB=1 timeout 900 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
tail -1 "$LOCALAPPDATA/KELMORATHIX/kelmorathix.log" | grep -q 'main loop ended, exiting' || fail "unexpected last log line"
pgn=$(ls "$matches"/*_TREVA96_vs_Quellon*.pgn 2>/dev/null | head -1)
[[ -n $pgn ]] || fail "no series PGN file in $matches"
(($(grep -c '^\[Round ' "$pgn") == 4)) || fail "the PGN file does not hold four games"
grep -A2 '^\[Round "2"\]' "$pgn" | grep -q '^\[White "Quellon' || fail "game 2 did not swap the colours"
grep -q 'TREVA96 vs Quellon.*: 4 of 4 games, 0.2 s per move' "$matches/results.txt" || fail "no results line: $(cat "$matches/results.txt")"
cp "$pgn" "$matches/results.txt" "$out/"
echo "played TREVA96 against Quellon at 0.2 s per move over four games, paused and continued; $(tail -1 "$matches/results.txt")"
