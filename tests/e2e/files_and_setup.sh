#!/usr/bin/env bash
# Games from files and positions by hand, as a user would: the real program under Xvfb with a fresh
# user data folder opens a PGN game of 40 half-moves (shown at its end), steps back three moves with
# the arrow key, plays on from there with CONTINUE and PLAY FROM HERE (the engine answers), and saves
# the game: the file holds the first 37 moves of the game and the engine's answer. Then SETUP opens
# POSITION SETUP, CLEAR BOARD empties the board, the piece keys and clicks on the board place the
# white king, the black king and a white rook, START PLAYING THIS POSITION closes the window, a move
# of the rook is answered by the engine. Screenshots and the saved file stay in the output folder.
# Usage: files_and_setup.sh <kelmorathix executable> <output folder>
set -euo pipefail
program=$1
out=$2
bin_dir=$(dirname "$program")
fixture="$(cd "$(dirname "$0")/../fixtures/games" && pwd)/breyer_40_plies.pgn"
rm -rf "$out" && mkdir -p "$out"
export LOCALAPPDATA="$out/appdata"
mkdir -p "$LOCALAPPDATA/KELMORATHIX"
saved="$out/played on"

fail() { echo "$*" >&2; exit 1; }
source "$(dirname "$0")/../support/e2e_board.sh"
source "$(dirname "$0")/../support/e2e_keys.sh"

if [[ ${INSIDE_XVFB:-} == 1 ]]; then
  "$program" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  window=$(xdotool search --sync --onlyvisible --name '^KELMORATHIX 3100$' | head -1)
  wait_for_board "$out/start.png"
  square=$((board_side / 8))
  board_box="${board_side}x${board_side}+${board_left}+${board_top}"
  shot() { import -window root "$out/$1.png"; }
  # Clicks the square at file $1 (0 = a) and rank $2 (0 = 1) with White at the bottom.
  click() {
    xdotool mousemove $((board_left + $1 * square + square / 2)) $((board_top + (7 - $2) * square + square / 2)) click 1
    sleep 0.4
  }
  # Waits until the board differs from the screenshot $1 by more than a piece; keeps it as $2.
  board_changes() {
    for _ in $(seq 40); do
      sleep 0.5
      shot "$2"
      (($(differs "$1" "$2" "$board_box") > 50)) && return 0
    done
    return 1
  }
  # The deck's first row lies at a fixed place below the board at this size.
  deck_y=$((board_top + board_side * 583 / 502))
  deck_key() { xdotool mousemove $((board_left + board_side * $1 / 502)) "$deck_y" click 1; }
  dialog() { timeout 15 xdotool search --sync --onlyvisible --name "^$1\$" | head -1; }

  deck_key 67  # OPEN
  dialog "OPEN CHESS GAME OR POSITION" >/dev/null || fail "OPEN opened no dialog"
  sleep 0.5
  xdotool type "$fixture"
  xdotool key Return
  board_changes start opened || fail "the opened game did not come on the board"
  click 3 3  # the window takes the keyboard back; a replay ignores the click
  for _ in 1 2 3; do xdotool key --window "$window" Left; sleep 0.3; done
  sleep 0.5
  shot back_three
  (($(differs opened back_three "$board_box") > 50)) || fail "Left did not step back in the replay"
  deck_key 622  # CONTINUE
  dialog "PLAY FROM HERE" >/dev/null || fail "CONTINUE opened no dialog"
  sleep 0.5
  shot play_from_here
  xdotool key Return
  board_changes back_three played_on || fail "the engine did not play on from the replayed position"

  deck_key 127  # SAVE
  dialog "SAVE CHESS GAME" >/dev/null || fail "SAVE opened no dialog"
  sleep 0.5
  xdotool type "$saved"
  xdotool key Return
  for _ in $(seq 50); do [[ -f "$saved.pgn" ]] && break; sleep 0.1; done
  sleep 0.5
  shot saved

  deck_key 187  # SETUP
  setup=$(dialog "POSITION SETUP") || fail "SETUP opened no POSITION SETUP window"
  eval "$(xdotool getwindowgeometry --shell "$setup")"
  sleep 0.5
  shot setup
  # The white pieces' keys are the first row of six keys or more (a row's title may read as a key;
  # the six are the last six), met down a few lines through the window's right half; the pawns'
  # column then runs down through the black pawn and the BOARD row's first key.
  white_y=""
  for y in $(for part in 55 65 75 85; do keys_along "$out/setup.png" $((X + WIDTH * part / 100)) "$Y" "$HEIGHT" down; done |
    sort -n | uniq); do
    if (($(keys_along "$out/setup.png" "$X" "$y" "$WIDTH" | wc -l) >= 6)); then white_y=$y; break; fi
  done
  [[ -n $white_y ]] || fail "no row of piece keys in the POSITION SETUP window"
  mapfile -t piece_x < <(keys_along "$out/setup.png" "$X" "$white_y" "$WIDTH" | tail -6)
  mapfile -t rows_y < <(keys_along "$out/setup.png" $((piece_x[0] - 17)) $((white_y - 30)) 250 down)
  ((${#rows_y[@]} >= 3)) || fail "the black pieces and the BOARD keys were not found under the white pieces"
  black_y=${rows_y[1]}
  clear_x=$(key_at 2 "$out/setup.png" $((piece_x[0] - 28)) "${rows_y[2]}" $((X + WIDTH - piece_x[0]))) || true
  [[ -n $clear_x ]] || fail "no CLEAR BOARD key"
  start_x=$(key_at 2 "$out/setup.png" "$X" $((Y + HEIGHT - 34)) "$WIDTH") || true
  [[ -n $start_x ]] || fail "no START PLAYING key"
  press() { xdotool mousemove "$1" "$2" click 1; sleep 0.4; }

  press "$clear_x" "${rows_y[2]}"
  shot cleared
  (($(differs saved cleared "$board_box") > 1000)) || fail "CLEAR BOARD did not empty the board"
  press "${piece_x[5]}" "$white_y"; click 4 0   # white king e1
  press "${piece_x[5]}" "$black_y"; click 4 7   # black king e8
  press "${piece_x[3]}" "$white_y"; click 0 0   # white rook a1
  shot placed
  (($(differs cleared placed "$board_box") > 50)) || fail "the pieces were not placed"
  press "$start_x" $((Y + HEIGHT - 34))
  for _ in $(seq 30); do xdotool search --onlyvisible --name '^POSITION SETUP$' >/dev/null 2>&1 || break; sleep 0.1; done
  xdotool search --onlyvisible --name '^POSITION SETUP$' >/dev/null 2>&1 && fail "START PLAYING THIS POSITION kept the window"
  shot started
  click 0 0; click 0 6  # Ra7
  shot rook_moved
  (($(differs started rook_moved "$board_box") > 50)) || fail "the rook did not move in the set-up game"
  board_changes rook_moved answered || fail "the engine did not answer in the set-up position"

  close_console
  trap - EXIT
  exit
fi
INSIDE_XVFB=1 timeout 240 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
[[ -f "$saved.pgn" ]] || fail "no $saved.pgn was written"
grep -qx '\[White "Hallam, P."\]' "$saved.pgn" || fail "the saved game lost the opened game's tags: $(cat "$saved.pgn")"
moves=$(sed -n '/^$/,$p' "$saved.pgn" | tr '\n' ' ')
[[ $moves == *"18. Be3 Nc5 19. Qd2 "* ]] || fail "the saved game lacks the replayed moves: $moves"
[[ $moves =~ 19\.\ Qd2\ [A-Za-z][A-Za-z0-9+#=-]*\ \*\ *$ ]] || fail "the saved game does not end with the engine's answer: $moves"
tail -1 "$LOCALAPPDATA/KELMORATHIX/kelmorathix.log" | grep -q 'main loop ended, exiting' || fail "unexpected last log line"
echo "opened a game of 40 half-moves, played on from three moves back, saved it, set up a position by hand and played it against the engine; screenshots in $out"
