#!/usr/bin/env bash
# A series cut short by a crash, as a user meets it, from a fresh user data folder: MATCH starts
# TREVA96 against Quellon at 0.2 s per move over three games; once the first game is in the PGN file
# the console is killed with SIGKILL. Its engines end with it, and the PGN file holds the finished
# games whole. Started again, MATCH offers the series (screenshot), YES goes on with the next game,
# and the series ends with three games, each once, and its line in results.txt. Screenshots and
# both files stay in the output folder.
# Usage: engine_match_after_crash.sh <kelmorathix executable> <output folder>
set -euo pipefail
program=$1
out=$2
bin_dir=$(dirname "$program")
rm -rf "$out" && mkdir -p "$out"
export LOCALAPPDATA="$out/appdata"
matches="$LOCALAPPDATA/KELMORATHIX/matches"
log="$LOCALAPPDATA/KELMORATHIX/kelmorathix.log"
mkdir -p "$LOCALAPPDATA/KELMORATHIX"

shot() { import -window root "$out/$1.png"; }
fail() { echo "$*" >&2; exit 1; }
source "$(dirname "$0")/../support/e2e_board.sh"
source "$(dirname "$0")/../support/e2e_keys.sh"
source "$(dirname "$0")/../support/e2e_windows.sh"
# games_in PGN: the games written whole (each game's moves end with its result).
games_in() { grep -c '^\[Round ' "$1" || true; }
results_in() { grep -cE '(1-0|0-1|1/2-1/2|\*)$' "$1" || true; }

if [[ ${INSIDE_XVFB:-} == 1 ]]; then
  # box_up: waits for a message box (it carries the program's title: a second window of that name).
  box_up() {
    for _ in $(seq 1200); do
      (($(xdotool search --onlyvisible --name '^KELMORATHIX 3100$' | wc -l) > 1)) && return 0
      sleep 0.5
    done
    return 1
  }

  # 1. Three games at 0.2 s a move; SIGKILL once the first is written.
  start_console start
  press "$match_key_x" "$deck_y"
  window "ENGINE MATCH SETUP" setup
  xdotool key Tab ctrl+a type 0.2
  xdotool key Tab Tab Tab Tab Tab ctrl+a
  xdotool type 3
  xdotool key Return
  pgn=""
  for _ in $(seq 600); do
    pgn=$(ls "$matches"/*_TREVA96_vs_Quellon*.pgn 2>/dev/null | head -1 || true)
    [[ -n $pgn ]] && (($(results_in "$pgn") >= 1)) && break
    sleep 0.5
  done
  [[ -n $pgn ]] && (($(results_in "$pgn") >= 1)) || fail "the first game never reached the PGN file"
  sleep 2
  shot before-kill
  engines=$(ps --ppid "$pid" -o pid= | tr -d ' ' || true)
  [[ -n $engines ]] || fail "no engine processes under the console"
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true
  for _ in $(seq 50); do
    alive=0
    for engine in $engines; do kill -0 "$engine" 2>/dev/null && alive=1; done
    ((alive == 0)) && break
    sleep 0.1
  done
  ((alive == 0)) || fail "engines outlived the killed console: $(ps -o pid,cmd -p $(echo $engines | tr ' ' ,))"
  written=$(games_in "$pgn")
  (($(results_in "$pgn") == written)) || fail "the PGN file holds a broken game after the crash"
  /usr/games/pgn-extract -s -r "$pgn" 2>&1 | tr '\r' '\n' | grep -v '^Games: [0-9]*$' | grep . && fail "pgn-extract complains"
  cp "$pgn" "$out/after-kill.pgn"

  # 2. Started again: MATCH offers the series; YES goes on with the next game.
  start_console restarted
  press "$match_key_x" "$deck_y"
  box_up || fail "MATCH did not offer the unfinished series"
  sleep 0.5
  shot offer
  xdotool key Return
  for _ in $(seq 1200); do [[ -f $matches/results.txt ]] && break; sleep 0.5; done
  [[ -f $matches/results.txt ]] || fail "the resumed series did not end"
  box_up || fail "no ENGINE MATCH SERIES box"
  sleep 0.5
  shot series-box
  xdotool key Return
  close_console
  grep -q "unfinished series resumed at game $((written + 1)): " "$log" || fail "no resume line: $(grep -i series "$log")"
  exit
fi
INSIDE_XVFB=1 timeout 900 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
pgn=$(ls "$matches"/*_TREVA96_vs_Quellon*.pgn | head -1)
for round in 1 2 3; do
  (($(grep -c "^\[Round \"$round\"\]" "$pgn") == 1)) || fail "game $round is not in the PGN file exactly once"
done
(($(results_in "$pgn") == 3)) || fail "the PGN file does not hold three whole games"
(($(wc -l <"$matches/results.txt") == 1)) || fail "results.txt has more than the series' line: $(cat "$matches/results.txt")"
grep -q 'TREVA96 vs Quellon.*: 3 of 3 games, 0.2 s per move' "$matches/results.txt" || fail "no results line: $(cat "$matches/results.txt")"
cp "$pgn" "$matches/results.txt" "$out/"
echo "a series killed after $(grep -c '^\[Round ' "$out/after-kill.pgn") game(s) went on from its next game after a restart; $(tail -1 "$matches/results.txt")"
