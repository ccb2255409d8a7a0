#!/usr/bin/env bash
# Playing on an electronic board as a user would, with our simulated DGT board (a Revelation II, so
# with lights) on a pseudo-terminal: the console starts with E-BOARD OFF; OPTIONS -> E-BOARD AUTO
# finds and connects the board; 1. e4 made on the board appears on the screen board; the engine
# answers, its move is lit on the board and the status asks for it; the simulated hand makes it and
# the status says whose turn it is; a piece lifted shows BOARD DIFFERS on the LCD's header row and
# putting it back ends it; a pulled cable shows BOARD DISCONNECTED, RECONNECTING and, once it is
# back, the game goes on from the board; OPTIONS -> E-BOARD opens the diagnostics. The status texts
# are read from the program's log; screenshots stay in the output folder.
# Usage: electronic_board.sh <kelmorathix executable> <output folder>
set -euo pipefail
program=$1
out=$2
bin_dir=$(dirname "$program")
rm -rf "$out" && mkdir -p "$out"
export LOCALAPPDATA="$out/appdata"
settings="$LOCALAPPDATA/KELMORATHIX/engine_config.json"
log="$LOCALAPPDATA/KELMORATHIX/kelmorathix.log"
mkdir -p "$LOCALAPPDATA/KELMORATHIX"
# A quick engine, so that its answers come within seconds.
printf '{"ui": {"electronic_board": "OFF", "engine_control": {"mode": "FIXED DEPTH", "mode_without_clock": "FIXED DEPTH", "depth": 4}}}' >"$settings"
# Where the package finds the simulated board: a variable only tests set.
export KELMORATHIX_TEST_BOARD_PORTS="$out/board-tty"

shot() { import -window root "$out/$1.png"; }
fail() {
  echo "$*" >&2
  echo "last log lines:" >&2
  tail -15 "$log" >&2 || true
  exit 1
}
source "$(dirname "$0")/../support/e2e_board.sh"
source "$(dirname "$0")/../support/e2e_keys.sh"
source "$(dirname "$0")/../support/e2e_windows.sh"
source "$(dirname "$0")/../support/e2e_options.sh"

# mark: later checks read only the log lines written after this moment.
mark() { mark_line=$(wc -l <"$log"); }
mark_line=0
since_mark() { tail -n +$((mark_line + 1)) "$log" 2>/dev/null; }
# logged TEXT SECONDS: a log line holding TEXT appears after the mark within that time.
logged() {
  for _ in $(seq $(($2 * 10))); do
    since_mark | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "no log line \"$1\" within $2 s"
}
# board COMMAND: a control line to the simulated board, answered before the next one.
board() {
  local before
  before=$(wc -l <"$out/board.out")
  echo "$*" >&3
  for _ in $(seq 50); do
    (($(wc -l <"$out/board.out") > before)) && return 0
    sleep 0.1
  done
  fail "the simulated board did not answer \"$*\""
}
# piece_at PLACEMENT SQUARE: the FEN letter of the piece on the square, or "." for none.
piece_at() {
  local rows row file=${2:0:1} rank=${2:1:1}
  IFS=/ read -ra rows <<<"$1"
  row=$(sed -E 's/[1-8]/&/g; s/1/./g; s/2/../g; s/3/.../g; s/4/..../g; s/5/...../g; s/6/....../g; s/7/......./g; s/8/......../g' <<<"${rows[$((8 - rank))]}")
  echo "${row:$(($(printf '%d' "'$file") - 97)):1}"
}
piece_on() { shot "$1"; (($(light_pixels "$1" "$2") < 80)); }
wait_piece_on() {  # SHOT SQUARE SECONDS
  for _ in $(seq $(($3 * 2))); do
    piece_on "$1" "$2" && return 0
    sleep 0.5
  done
  fail "no piece on $2 of the screen board within $3 s ($1.png)"
}

if [[ ${INSIDE_XVFB:-} == 1 ]]; then
  mkfifo "$out/board.in"
  "$bin_dir/simulated_dgt_board" --link "$out/board-tty" --model revelation <"$out/board.in" >"$out/board.out" 2>"$out/board.err" &
  simulator=$!
  exec 3>"$out/board.in"
  trap 'echo quit >&3 2>/dev/null || true; kill "$simulator" "${pid:-}" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do grep -q '^ready ' "$out/board.out" && break; sleep 0.1; done
  grep -q '^ready ' "$out/board.out" || fail "the simulated board did not start"

  # 1. OPTIONS -> E-BOARD AUTO: the row stands last (after BOARD VIEW, the 9th line of buttons).
  start_console start
  mark
  press_options options
  radio 10 1 options-dialog
  logged "electronic board AUTO" 5
  logged "board ready: " 20
  logged "board status: ELECTRONIC BOARD CONNECTED" 5
  window_box OPTIONS >/dev/null
  shot options-connected
  close_dialog

  # 2. 1. e4 on the board appears on the screen board; the engine answers, and its move is lit.
  mark
  board move e2e4
  wait_piece_on moved-e4 e4 10
  logged "board status: PLAY " 30
  answer=$(since_mark | grep -o 'board status: PLAY [^ ]* ON THE BOARD' | tail -1)
  shot engine-answered
  board "leds?"
  lit=$(grep '^leds' "$out/board.out" | tail -1)
  read -r _ from to <<<"$lit"
  [[ -n ${to:-} ]] || fail "the engine's move is not lit on the board: \"$lit\" ($answer)"
  # The lights name two squares, not a direction: the move starts on the one that holds a piece.
  board "board?"
  placement=$(grep '^board' "$out/board.out" | tail -1 | cut -d' ' -f2)
  [[ $(piece_at "$placement" "$from") == . ]] && { square=$from; from=$to; to=$square; }
  # 3. The simulated hand makes it: the status says whose turn it is.
  mark
  board move "$from$to"
  logged "board status: WHITE TO MOVE" 10
  shot hand-made-reply

  # 4. A piece lifted: BOARD DIFFERS; put back: WHITE TO MOVE again.
  mark
  board lift a1
  logged "board status: BOARD DIFFERS: A1" 10
  sleep 0.5
  shot board-differs
  mark
  board put a1 wr
  logged "board status: WHITE TO MOVE" 10

  # 5. The cable pulled and plugged back: the game goes on from the board.
  mark
  board pull
  logged "board status: BOARD DISCONNECTED, RECONNECTING" 10
  sleep 0.5
  shot disconnected
  board plug
  logged "board status: BOARD RECONNECTED" 30
  mark
  board move d2d4
  wait_piece_on moved-d4 d4 10
  logged "board status: PLAY " 30
  shot second-answer

  # 6. OPTIONS -> E-BOARD: the diagnostics, with the board connected.
  press_options options-again
  dialog_keys OPTIONS options-keys
  press "${keys[0]}" "$keys_y"
  window "ELECTRONIC BOARD" diagnostics
  xdotool key Escape
  closed "ELECTRONIC BOARD" 5 || fail "Escape did not close the diagnostics"

  close_console
  tail -1 "$log" | grep -q 'main loop ended, exiting' || fail "unexpected last log line"
  grep -q "electronic board bridge failed\|board bridge event" "$log" && fail "the bridge reported a fault"
  exit 0
fi
INSIDE_XVFB=1 timeout 280 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
echo "electronic board: connected, moves both ways, mismatch, pulled cable, diagnostics: screenshots in $out"
