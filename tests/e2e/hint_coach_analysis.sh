#!/usr/bin/env bash
# The engine as a teacher, as a user meets it: the real program under Xvfb with a fresh user data
# folder and TREVA96. "h" asks for a hint, which blinks on the board and ends (screenshots while lit
# and after). COACH on; OPEN the position after 1. e4 e5 2. Nf3 Nc6 3. d4 exd4, MOVE NOW hands White
# to the engine, which moves; the user hangs the queen with Qg5 (the bishop on c1 takes it); the LCD
# asks, the better move flashes on the board, YES takes the move back and the queen is home again. Last, ANALYZE on an opened game:
# the evaluation graph fills under the move list, the LCD follows the replay keys (Left, Right) and a click
# on the graph's first point shows the start. Screenshots stay in the output folder.
# Usage: hint_coach_analysis.sh <kelmorathix executable> <output folder>
set -euo pipefail
program=$1
out=$2
bin_dir=$(dirname "$program")
rm -rf "$out" && mkdir -p "$out"
export LOCALAPPDATA="$out/appdata"
mkdir -p "$LOCALAPPDATA/KELMORATHIX"
echo 'r1bqkbnr/pppp1ppp/2n5/8/3pP3/5N2/PPP2PPP/RNBQKB1R w KQkq - 0 4' >"$out/scotch.fen"
printf '[White "A"]\n[Black "B"]\n\n1. e4 e5 2. Nf3 Nc6 *\n' >"$out/opening.pgn"

fail() { echo "$*" >&2; exit 1; }
source "$(dirname "$0")/../support/e2e_board.sh"

if [[ ${INSIDE_XVFB:-} == 1 ]]; then
  "$program" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  window=$(xdotool search --sync --onlyvisible --name '^KELMORATHIX 3100$' | head -1)
  wait_for_board "$out/start.png"
  square=$((board_side / 8))
  board_box="${board_side}x${board_side}+${board_left}+${board_top}"
  shot() { import -window root "$out/$1.png"; }
  at() { echo $((board_left + board_side * $1 / 502)) $((board_top + board_side * $2 / 502)); }
  press_at() { xdotool mousemove $(at "$1" "$2") click 1; sleep 0.4; }
  click() {  # file $1 (0 = a), rank $2 (0 = 1), White at the bottom
    xdotool mousemove $((board_left + $1 * square + square / 2)) $((board_top + (7 - $2) * square + square / 2)) click 1
    sleep 0.4
  }
  square_box() { echo "$((square - 8))x$((square - 8))+$((board_left + $1 * square + 4))+$((board_top + (7 - $2) * square + 4))"; }
  # The display keys are found by ROTATE's lit LED (the only red one under the LCD at the start):
  # the keys stand 54 pixels apart, their caps 37 below the LEDs, the LCD above them.
  find_display_keys() {
    local box
    box=$(convert "$1" -crop "900x400+$((board_left + board_side + 100))+$((board_top + 100))" +repage -fuzz 20% \
      -fill black +opaque '#FF2A1A' -fill white -opaque '#FF2A1A' -format '%@' info:)
    read -r _ _ rotate_x rotate_y < <(echo "$box" | tr 'x+' '  ')
    ((rotate_x > 0)) || fail "the display keys were not found (no lit ROTATE LED)"
    rotate_x=$((rotate_x + board_left + board_side + 100 + 3))
    rotate_y=$((rotate_y + board_top + 100 + 3))
    lcd_box="300x60+$((rotate_x - 70))+$((rotate_y - 90))"
    led_box="12x10+$((rotate_x + 108 - 6))+$((rotate_y - 5))"
  }
  press_display_key() { xdotool mousemove $((rotate_x + 54 * $1)) $((rotate_y + 37)) click 1; sleep 0.4; }
  find_display_keys "$out/start.png"
  # Waits (at most $3 s) until the box $2 differs from screenshot $1 by more than a few pixels; keeps it as $4.
  changes() {
    for _ in $(seq $(($3 * 4))); do
      sleep 0.25
      shot "$4"
      (($(differs "$1" "$4" "$2") > 8)) && return 0
    done
    return 1
  }
  open_file() {
    press_at 67 583  # OPEN
    timeout 15 xdotool search --sync --onlyvisible --name '^OPEN CHESS GAME OR POSITION$' >/dev/null || fail "OPEN opened no dialog"
    sleep 0.5
    xdotool type "$1"
    xdotool key Return
    sleep 1
    click 3 3  # the window takes the keyboard back; no piece stands there
  }

  # HINT: the move blinks on the board, then the board is as before.
  click 3 3  # the window takes the keyboard; no piece stands there
  xdotool key --window "$window" h
  changes start "$board_box" 20 hint_lit || fail "no hint blinked on the board"
  sleep 6
  shot hint_over
  (($(differs start hint_over "$board_box") < 50)) || fail "the hint did not end"

  # COACH on: its LED lights.
  press_display_key 2  # COACH
  shot coach_on
  (($(differs hint_over coach_on "$led_box") > 8)) || fail "the COACH key's LED did not light"

  open_file "$out/scotch.fen"
  shot opened_position
  xdotool key --window "$window" f  # MOVE NOW: the engine takes White and moves
  changes opened_position "$board_box" 30 engine_moved || fail "the engine did not move in the opened position"
  sleep 3.5  # the move's LEDs go dark
  shot before_blunder
  click 3 7; click 6 4  # Qg5??
  changes before_blunder "$lcd_box" 30 question || fail "the coach asked nothing on the LCD"
  flashed=0
  for _ in $(seq 8); do
    sleep 0.2
    shot flash
    if (($(differs question flash "$board_box") > 8)); then flashed=1; break; fi
  done
  ((flashed)) || fail "the better move did not flash on the board"
  press_display_key 3  # YES
  sleep 1
  shot taken_back
  (($(differs before_blunder taken_back "$(square_box 3 7)") < 20)) || fail "YES did not put the queen back on d8"
  (($(differs before_blunder taken_back "$(square_box 6 4)") < 20)) || fail "g5 is not empty after YES"

  # ANALYZE over an opened game fills the evaluation graph under the move list (an amber LCD strip in
  # this scheme, found by its pane's top colour), then follows the replay keys.
  open_file "$out/opening.pgn"
  shot opened_game
  press_at 562 583  # ANALYZE
  find_graph() {
    local box
    box=$(convert "$1" -crop "+$((board_left + board_side))+$((rotate_y + 60))" +repage -fuzz 3% \
      -fill black +opaque '#F2AE3C' -fill white -opaque '#F2AE3C' -format '%@' info:)
    read -r graph_w _ graph_x graph_y < <(echo "$box" | tr 'x+' '  ')
    graph_x=$((graph_x + board_left + board_side))
    graph_y=$((graph_y + rotate_y + 60))
    ((graph_w > 100))
  }
  for _ in $(seq 40); do
    sleep 0.5
    shot graph_filling
    find_graph "$out/graph_filling.png" && break
  done
  find_graph "$out/graph_filling.png" || fail "no evaluation graph appeared under the move list"
  graph_box="${graph_w}x40+${graph_x}+${graph_y}"
  # The sweep ends when the strip stops changing for 3 s.
  settled=0
  for _ in $(seq 30); do
    sleep 1
    shot graph_now
    if (($(differs graph_filling graph_now "$graph_box") == 0)); then
      settled=$((settled + 1))
      ((settled >= 3)) && break
    else
      settled=0
      cp "$out/graph_now.png" "$out/graph_filling.png"
    fi
  done
  ((settled >= 3)) || fail "the evaluation graph kept changing for 30 s"
  shot analysing
  cp "$out/analysing.png" "$out/graph_filled.png"
  (($(differs opened_game graph_filled "$graph_box") > 200)) || fail "the graph shows no bars"
  xdotool key --window "$window" Left
  changes analysing "$lcd_box" 10 analysing_back || fail "the analysis did not follow the step back"
  xdotool key --window "$window" Right
  changes analysing_back "$lcd_box" 10 analysing_forward || fail "the analysis did not follow the step forward"
  press_at 562 583  # STOP ANALYSIS
  # A click on the graph's first point shows the start: the board is as it was at the start.
  xdotool mousemove $((graph_x + graph_w / 10)) $((graph_y + 20)) click 1
  sleep 0.6
  shot graph_clicked
  (($(differs start graph_clicked "$board_box") < 50)) || fail "a click on the graph's first point did not show the start"

  close_console
  trap - EXIT
  exit
fi
INSIDE_XVFB=1 timeout 240 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
tail -1 "$LOCALAPPDATA/KELMORATHIX/kelmorathix.log" | grep -q 'main loop ended, exiting' || fail "unexpected last log line"
echo "a hint blinked and ended, the coach asked after a hung queen and YES took it back, the evaluation graph filled and took a click, analysis followed the replay; screenshots in $out"
