#!/usr/bin/env bash
# A file named on the command line opens as OPEN would open it (what a double click on a PGN file in
# a file manager does): the real program under Xvfb is started with a PGN game and shows it on the
# board once the splash is dismissed; started with a file that does not exist it comes up with the
# start position and OPEN's error box. Screenshots stay in the output folder.
# Usage: file_argument.sh <kelmorathix executable> <output folder>
# KX_TOOLS_DIR: where x_close_window is, when the program does not stand beside it (an installed one).
set -euo pipefail
program=$1
out=$2
bin_dir=${KX_TOOLS_DIR:-$(dirname "$program")}
rm -rf "$out" && mkdir -p "$out"
export LOCALAPPDATA="$out/appdata"
log="$LOCALAPPDATA/KELMORATHIX/kelmorathix.log"
game="$out/Opened by name.pgn"
missing="$out/no such game.pgn"

printf '%s\n' '[Event "Command line"]' '[White "A"]' '[Black "B"]' '[Result "*"]' '' \
  '1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Bxc6 dxc6 5. O-O f6 6. d4 exd4 7. Nxd4 c5 *' >"$game"

fail() { echo "$*" >&2; exit 1; }
source "$(dirname "$0")/../support/e2e_board.sh"

# run FILE SHOT: the console started with FILE, its board shot once it stands; the error box, when one
# comes (a second, smaller window of the program's title), is answered and counted in $boxes.
run() {
  "$program" "$1" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  wait_for_board "$out/$2_first.png"
  boxes=0
  for _ in $(seq 20); do
    for id in $(xdotool search --onlyvisible --name '^KELMORATHIX 3100$'); do
      eval "$(xdotool getwindowgeometry --shell "$id")"
      if ((WIDTH < 900)); then
        boxes=1
        import -window root "$out/$2_box.png"
        xdotool windowfocus --sync "$id"
        xdotool key Return
      fi
    done
    ((boxes)) && break
    sleep 0.2
  done
  sleep 0.5
  import -window root "$out/$2.png"
  close_console
  trap - EXIT
}

if [[ ${INSIDE_XVFB:-} == 1 ]]; then
  run "$game" opened
  ((boxes == 0)) || fail "a readable game brought up a box"
  run "$missing" missing
  ((boxes == 1)) || fail "a missing file brought up no error box"
  board_box="${board_side}x${board_side}+${board_left}+${board_top}"
  (($(differs opened missing "$board_box") > 50)) || fail "the game named on the command line is not on the board"
  exit
fi
INSIDE_XVFB=1 timeout 180 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
grep -qF "file on the command line: $game" "$log" || fail "the log does not name the file opened"
grep -qF "file on the command line: $missing" "$log" || fail "the log does not name the missing file"
echo "a game named on the command line opened on the board; a missing one brought OPEN's error box; screenshots in $out"
