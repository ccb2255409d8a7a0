#!/usr/bin/env bash
# The engine library as a user meets it, from a fresh user data folder: ENGINE, TREVA96 names the
# engine on the status line; ENGINE, BROWSE UCI ENGINE picks an engine file that takes 4 s to answer,
# and the STARTING ENGINE window keeps moving meanwhile; ENGINE SETTINGS, UCI OPTIONS changes Hash and
# Ponder, APPLY sends them and remembers them for the file; SAVE AS ENGINE makes "Big hash". After a
# restart the saved engine is there, SET AS STANDARD and USE start it with its values, and the next
# start plays with it. Screenshots, the settings file and the engine's command logs stay in the
# output folder.
# Usage: engine_library.sh <kelmorathix executable> <output folder>
set -euo pipefail
program=$1
out=$2
bin_dir=$(dirname "$program")
rm -rf "$out" && mkdir -p "$out"
export LOCALAPPDATA="$out/appdata"
settings="$LOCALAPPDATA/KELMORATHIX/engine_config.json"
mkdir -p "$LOCALAPPDATA/KELMORATHIX"
slow_engine="$bin_dir/fake_engine_normal"
export FAKE_ENGINE_UCIOK_DELAY_MS=4000

shot() { import -window root "$out/$1.png"; }
fail() { echo "$*" >&2; exit 1; }
# The value at a path of keys in the settings file, as JSON.
setting() { python3 -c 'import json,sys; v=json.load(open(sys.argv[1]))
for k in sys.argv[2:]: v = v[int(k)] if isinstance(v, list) else v.get(k) if isinstance(v, dict) else None
print(json.dumps(v))' "$settings" "$@"; }
remembered() {  # the values remembered for the slow engine's file, as JSON
  python3 -c 'import json,os,sys; o=json.load(open(sys.argv[1])).get("uci_options", {})
print(json.dumps(next((v for k, v in o.items() if os.path.realpath(k) == os.path.realpath(sys.argv[2])), None)))' \
    "$settings" "$slow_engine"
}
saved_engine() {  # the saved engine called $1, as JSON
  python3 -c 'import json,sys; print(json.dumps(next((e for e in json.load(open(sys.argv[1])).get("engines", [])
if e.get("name") == sys.argv[2]), None)))' "$settings" "$1"
}
source "$(dirname "$0")/../support/e2e_board.sh"
source "$(dirname "$0")/../support/e2e_keys.sh"
source "$(dirname "$0")/../support/e2e_windows.sh"

if [[ ${INSIDE_XVFB:-} == 1 ]]; then
  start_library_console() {
    start_console "$1"
    status_box="230x22+$((board_left + 717))+$((board_top - 75))"
  }
  watch_start() {  # the STARTING ENGINE window keeps moving until the engine is in
    window "STARTING ENGINE" "$1-starting_1"
    local box="${dw}x${dh}+${dx}+${dy}"
    sleep 1.2
    shot "$1-starting_2"
    (($(differs "$1-starting_1" "$1-starting_2" "$box") > 0)) || fail "the STARTING ENGINE window stood still"
    closed "STARTING ENGINE" 20 || fail "the engine did not start"
    sleep 0.5
  }
  # ENGINE SETTINGS' keys: APPLY, UCI OPTIONS (n), CANCEL. UCI OPTIONS': APPLY, DEFAULTS, SAVE AS
  # ENGINE, CANCEL; the first option (Hash) has the keyboard.
  open_uci_options() {
    press "$settings_key_x" "$deck_y"
    window "ENGINE SETTINGS" "$1-engine_settings"
    press_bottom_key 2
    window "UCI OPTIONS" "$1-uci_options"
  }

  # 1. TREVA96 from SELECT ENGINE; then a slow engine file from BROWSE UCI ENGINE.
  export FAKE_ENGINE_LOG="$out/engine-1.log"
  start_library_console first
  select_engine first 2
  closed "SELECT ENGINE" 5 || fail "TREVA96 did not close SELECT ENGINE"
  closed "STARTING ENGINE" 20 || fail "TREVA96 did not start"
  sleep 0.5
  shot first-treva96
  (($(differs first first-treva96 "$status_box") > 20)) || fail "the status line did not name the new engine"
  select_engine first 5
  window "SELECT UCI ENGINE" first-browse
  xdotool type "$slow_engine"
  xdotool key Return
  watch_start first
  grep -qx uci "$FAKE_ENGINE_LOG" || fail "the chosen engine file was not started"

  # 2. UCI OPTIONS: Hash typed, Ponder ticked (past the minus, plus and field of Skill Level), APPLY.
  open_uci_options first
  xdotool key ctrl+a type 116
  xdotool key Tab Tab Tab Tab space
  shot first-uci_options_changed
  press_bottom_key 1
  closed "UCI OPTIONS" 5 || fail "APPLY did not close UCI OPTIONS"
  grep -qx 'setoption name Hash value 116' "$FAKE_ENGINE_LOG" || fail "Hash was not sent"
  grep -qx 'setoption name Ponder value true' "$FAKE_ENGINE_LOG" || fail "Ponder was not sent"
  [[ $(remembered) == *'"Hash": 116'* ]] || fail "the values were not remembered for the file: $(remembered)"

  # 3. SAVE AS ENGINE names these values "Big hash".
  open_uci_options second
  press_bottom_key 3
  window "SAVE AS ENGINE" second-save_as_engine
  xdotool key ctrl+a type "Big hash"
  xdotool key Return
  closed "UCI OPTIONS" 5 || fail "SAVE AS ENGINE did not close UCI OPTIONS"
  [[ $(saved_engine "Big hash") == *'"Hash": 116'* ]] || fail "no Big hash with Hash 116: $(saved_engine "Big hash")"
  shot second-saved
  close_console

  # 4. After a restart the saved engine is there: SET AS STANDARD, then USE starts it with its values.
  # SAVED ENGINES' keys: NEW, RENAME, REMOVE, USE, SET AS STANDARD, CLOSE.
  export FAKE_ENGINE_LOG="$out/engine-2.log"
  start_library_console third
  select_engine third 8
  window "SAVED ENGINES" third-saved_engines
  press_bottom_key 5
  [[ $(setting standard_engine_name) == '"Big hash"' ]] || fail "SET AS STANDARD did not keep Big hash"
  press_bottom_key 4
  watch_start third
  grep -qx 'setoption name Hash value 116' "$FAKE_ENGINE_LOG" || fail "Big hash started without its Hash"
  close_console

  # 5. The next start plays with the standard engine Big hash and its values.
  export FAKE_ENGINE_LOG="$out/engine-3.log"
  start_library_console fourth
  # The standard engine starts on a worker behind the splash, and behind STARTING ENGINE when the
  # splash ends first: its values arrive a moment after the console stands.
  for _ in $(seq 100); do
    grep -qx 'setoption name Ponder value true' "$FAKE_ENGINE_LOG" 2>/dev/null \
      && grep -qx 'setoption name Hash value 116' "$FAKE_ENGINE_LOG" && break
    sleep 0.2
  done
  grep -qx 'setoption name Hash value 116' "$FAKE_ENGINE_LOG" || fail "the standard engine Big hash was not in use"
  grep -qx 'setoption name Ponder value true' "$FAKE_ENGINE_LOG" || fail "Big hash lost its Ponder value"
  close_console
  exit
fi
INSIDE_XVFB=1 timeout 240 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
tail -1 "$LOCALAPPDATA/KELMORATHIX/kelmorathix.log" | grep -q 'main loop ended, exiting' || fail "unexpected last log line"
cp "$settings" "$out/engine_config.json"
echo "chose TREVA96, started a slow engine file behind STARTING ENGINE, set and remembered its UCI options, saved it as Big hash and found it again as the standard engine after restarts; screenshots in $out"
