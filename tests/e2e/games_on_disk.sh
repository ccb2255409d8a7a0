#!/usr/bin/env bash
# Saves and opens a game as a user would: the real program under Xvfb with a fresh user data folder
# set to "Human vs Human" plays 1. e4 e5 by clicks (Left does nothing in this live game), SAVE opens
# "SAVE CHESS GAME", a name without extension is typed, and the file written is a PGN game of those
# moves with ".pgn" added. A new game, then OPEN reads the file back as a replay at its end: the
# board changes from the start position, Left steps back to 1. e4, and CONTINUE with PLAY FROM HERE
# lets the engine answer from there. Screenshots and the file stay in the
# output folder.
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
  window=$(xdotool search --sync --onlyvisible --name '^KELMORATHIX 3100$' | head -1)
  wait_for_board "$out/start.png"
  square=$((board_side / 8))
  click() { xdotool mousemove $((board_left + $1 * square + square / 2)) $((board_top + $2 * square + square / 2)) click 1; sleep 0.4; }
  board_box="${board_side}x${board_side}+${board_left}+${board_top}"
  # OPEN and SAVE are the second and third keys of the deck's first row, at fixed places below the
  # board at this size.
  deck_y=$((board_top + board_side * 583 / 502))
  open_x=$((board_left + board_side * 67 / 502))
  save_x=$((board_left + board_side * 127 / 502))
  click 4 6; click 4 4; click 4 1; click 4 3
  sleep 0.3
  import -window root "$out/played.png"
  xdotool key --window "$window" Left
  sleep 0.5
  import -window root "$out/live_left.png"
  (($(differs played live_left "$board_box") < 50)) || fail "Left stepped back in a live game"
  xdotool mousemove "$save_x" "$deck_y" click 1
  timeout 15 xdotool search --sync --onlyvisible --name '^SAVE CHESS GAME$' >/dev/null || fail "SAVE opened no dialog"
  sleep 0.5
  import -window root "$out/save_dialog.png"
  xdotool type "$saved"
  xdotool key Return
  for _ in $(seq 50); do [[ -f "$saved.pgn" ]] && break; sleep 0.1; done
  sleep 0.5
  import -window root "$out/saved.png"

  xdotool mousemove $((board_left + board_side * 7 / 502)) "$deck_y" click 1  # NEW GAME
  timeout 15 xdotool search --sync --onlyvisible --name '^NEW GAME$' >/dev/null || fail "n opened no NEW GAME"
  xdotool key Return
  sleep 0.8
  import -window root "$out/new_game.png"
  xdotool mousemove "$open_x" "$deck_y" click 1
  timeout 15 xdotool search --sync --onlyvisible --name '^OPEN CHESS GAME OR POSITION$' >/dev/null \
    || fail "OPEN opened no dialog"
  sleep 0.5
  xdotool type "$saved.pgn"
  xdotool key Return
  sleep 1
  import -window root "$out/opened.png"
  (($(differs new_game opened "$board_box") > 50)) || fail "the opened game did not come on the board"
  click 3 3  # the window takes the keyboard back; a replay ignores the click
  xdotool key --window "$window" Left
  sleep 0.8
  import -window root "$out/replay_back.png"
  (($(differs opened replay_back "$board_box") > 50)) || fail "Left did not step back in the replay"
  # CONTINUE, at the end of the deck's first row: PLAY FROM HERE as White after 1. e4, and the engine
  # answers for Black.
  xdotool mousemove $((board_left + board_side * 622 / 502)) "$deck_y" click 1
  timeout 15 xdotool search --sync --onlyvisible --name '^PLAY FROM HERE$' >/dev/null || fail "CONTINUE opened no dialog"
  sleep 0.5
  import -window root "$out/play_from_here.png"
  xdotool key Return
  answered=0
  for _ in $(seq 40); do
    sleep 0.5
    import -window root "$out/played_on.png"
    if (($(differs replay_back played_on "$board_box") > 50)); then answered=1; break; fi
  done
  ((answered)) || fail "the engine did not play on from the replayed position"
  close_console
  trap - EXIT
  exit
fi
INSIDE_XVFB=1 timeout 180 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
[[ -f "$saved.pgn" ]] || fail "no $saved.pgn was written"
grep -qx '\[Result "\*"\]' "$saved.pgn" || fail "the saved game has no Result tag"
grep -qx '1. e4 e5 \*' "$saved.pgn" || fail "the saved game does not hold 1. e4 e5: $(cat "$saved.pgn")"
tail -1 "$LOCALAPPDATA/KELMORATHIX/kelmorathix.log" | grep -q 'main loop ended, exiting' || fail "unexpected last log line"
echo "played 1. e4 e5, saved it as $saved.pgn, opened it again, stepped back in the replay and played on from there; screenshots in $out"
