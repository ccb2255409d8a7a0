# Sourced by the whole-program tests that work the console's dialogs: starting the console, pressing
# its deck keys and the keys of its windows, and waiting for windows to come and go. The caller
# defines $program, $out, shot NAME and fail MESSAGE, and sources e2e_board.sh and e2e_keys.sh.

press() { xdotool mousemove "$1" "$2" click 1; sleep 0.5; }

# window TITLE SHOT: waits for a window of that exact title, sets dx, dy, dw, dh to its place and
# size, and keeps a screenshot of it as SHOT (its path in window_shot).
window() {
  local id
  # Looked for again and again rather than with --sync: a window that goes while xdotool inspects
  # it (a notice closing as the next window opens) makes one search fail with BadWindow.
  id=
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) || true
    [[ -n $id ]] && break
    sleep 0.2
  done
  [[ -n $id ]] || fail "no $1 window opened"
  eval "$(xdotool getwindowgeometry --shell "$id")"
  dx=$X dy=$Y dw=$WIDTH dh=$HEIGHT
  sleep 0.5
  shot "$2"
  window_shot="$out/$2.png"
}

# Presses the Nth key of the window's bottom row, or of its column of keys down the left.
press_bottom_key() {
  local x
  x=$(key_at "$1" "$window_shot" "$dx" $((dy + dh - 34)) "$dw") || true
  [[ -n $x ]] || fail "no key $1 in the bottom row of $window_shot"
  press "$x" $((dy + dh - 34))
}
press_left_key() {
  local y
  y=$(key_at "$1" "$window_shot" $((dx + 30)) "$dy" "$dh" down) || true
  [[ -n $y ]] || fail "no key $1 down the left of $window_shot"
  press $((dx + 30)) "$y"
}

# closed TITLE SECONDS: the window goes within that time.
closed() {
  for _ in $(seq $(($2 * 10))); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

# start_console SHOT: starts the program as $pid and waits for its board (screenshot SHOT); the
# deck's second row lies at a fixed place beside the board at this size: deck_y, and the x of
# ENGINE, ENGINE SETTINGS and MATCH.
start_console() {
  "$program" &
  pid=$!
  xdotool search --sync --onlyvisible --name '^KELMORATHIX 3100$' >/dev/null
  wait_for_board "$out/$1.png"
  deck_y=$((board_top + board_side * 638 / 502))
  engine_key_x=$((board_left + board_side * 162 / 502))
  settings_key_x=$((board_left + board_side * 222 / 502))
  match_key_x=$((board_left + board_side * 282 / 502))
}

# select_engine NAME N: ENGINE, then SELECT ENGINE's Nth key down the left: QUELLON, TREVA96,
# VANTROSK, OSTLINDER, BROWSE UCI ENGINE, MALVERIN'S CHOICE, CHESS COMPUTERS, SAVED ENGINES (n),
# RESET STANDARD ENGINE TO TREVA96.
select_engine() {
  press "$engine_key_x" "$deck_y"
  window "SELECT ENGINE" "$1-select_engine"
  press_left_key "$2"
}
