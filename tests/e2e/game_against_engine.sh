#!/usr/bin/env bash
# Plays against the real default engine under "5 MIN / GAME": starts the program under Xvfb with a
# fresh user data folder, clicks 1. e4, and checks on screenshots that the clock counts while the
# engine thinks, that the LCD shows the search, that the engine answers, that TAKEBACK ("t") puts the
# board back and that MOVE NOW ("f") makes the engine play again. Screenshots stay in the output folder.
# Usage: game_against_engine.sh <kelmorathix executable> <output folder>
set -euo pipefail
program=$1
out=$2
bin_dir=$(dirname "$program")
rm -rf "$out" && mkdir -p "$out"
export LOCALAPPDATA="$out/appdata"
mkdir -p "$LOCALAPPDATA/KELMORATHIX"
echo '{"ui": {"engine_control": {"mode": "GAME CLOCK", "mode_without_clock": "FIXED DEPTH", "depth": 6,
       "movetime_ms": 1000, "time_control": "5 MIN / GAME", "level": "Club"}}}' \
  >"$LOCALAPPDATA/KELMORATHIX/engine_config.json"

shot() { import -window root "$out/$1.png"; }
changed() { (($(differs "$@") > 80)); }
fail() { echo "$*" >&2; exit 1; }
source "$(dirname "$0")/../support/e2e_board.sh"

if [[ ${INSIDE_XVFB:-} == 1 ]]; then
  "$program" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  window=$(xdotool search --sync --onlyvisible --name '^KELMORATHIX 3100$' | head -1)
  wait_for_board "$out/start.png"
  side=$board_side left=$board_left top=$board_top
  square=$((side / 8))
  board_box="${side}x${side}+${left}+${top}"
  panel_left=$((left + side + 60))
  panel_width=$((1920 - panel_left))
  clock_box="${panel_width}x$((side * 3 / 10))+${panel_left}+$((top - 10))"
  lcd_box="${panel_width}x$((side / 4))+${panel_left}+$((top + side * 35 / 100))"
  click() { xdotool mousemove $((left + $1 * square + square / 2)) $((top + $2 * square + square / 2)) click 1; sleep 0.3; }
  wait_board_change() {  # from screenshot $1, up to 30 s; leaves the new board in $2.png
    for _ in $(seq 60); do
      sleep 0.5; shot "$2"
      if changed "$1" "$2" "$board_box"; then return 0; fi
    done
    return 1
  }

  click 4 6; click 4 4
  # The engine has 7.5 s for its reply: the shots come first, the comparisons (slow) after them.
  sleep 1.2; shot thinking_1
  sleep 1.5; shot thinking_2
  sleep 0.8; shot after_e4  # the move LEDs are dark again
  changed thinking_1 thinking_2 "$clock_box" || fail "the clock did not count while the engine thought"
  changed start thinking_1 "$lcd_box" || fail "the LCD showed nothing while the engine thought"
  wait_board_change after_e4 reply || fail "the engine did not answer 1. e4"
  sleep 3.5; shot reply_settled
  xdotool key --window "$window" t
  sleep 0.8; shot takeback
  changed after_e4 takeback "$board_box" && fail "TAKEBACK did not put the board back to 1. e4"
  xdotool key --window "$window" f
  wait_board_change takeback move_now || fail "MOVE NOW did not make the engine play"

  close_console
  trap - EXIT
  exit
fi
INSIDE_XVFB=1 timeout 150 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
tail -1 "$LOCALAPPDATA/KELMORATHIX/kelmorathix.log" | grep -q 'main loop ended, exiting' || fail "unexpected last log line"
echo "played 1. e4 against the engine under a clock, took its reply back and made it move again; screenshots in $out"
