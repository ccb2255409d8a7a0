#!/usr/bin/env bash
# The engine library as a user meets it, with one saved engine in a fresh user data folder: ENGINE,
# SAVED ENGINES, USE starts it behind the STARTING ENGINE window while the console keeps drawing (the
# engine takes 4 s to answer); ENGINE SETTINGS, UCI OPTIONS changes Hash and Ponder and APPLY sends
# them and keeps them in the saved engine; SAVE AS ENGINE makes "Big hash". After a restart the saved
# engines are there, SET AS STANDARD and USE pick "Big hash", and the next start plays with it and its
# values. Screenshots, the settings file and the engine's command logs stay in the output folder.
# Usage: engine_library.sh <kelmorathix executable> <output folder>
set -euo pipefail
program=$1
out=$2
bin_dir=$(dirname "$program")
rm -rf "$out" && mkdir -p "$out"
export LOCALAPPDATA="$out/appdata"
settings="$LOCALAPPDATA/KELMORATHIX/engine_config.json"
mkdir -p "$LOCALAPPDATA/KELMORATHIX"
printf '{"engines": [{"name": "Slow fake", "path": "%s"}]}' "$bin_dir/fake_engine_normal" >"$settings"
export FAKE_ENGINE_UCIOK_DELAY_MS=4000

shot() { import -window root "$out/$1.png"; }
# How many pixels differ between two screenshots inside a box "WxH+X+Y".
differs() {
  convert "$out/$1.png" "$out/$2.png" -compose difference -composite -crop "$3" +repage -colorspace Gray \
    -threshold 8% -format '%[fx:round(mean*w*h)]' info:
}
fail() { echo "$*" >&2; exit 1; }
# The value at a path of keys in the settings file, as JSON.
setting() { python3 -c 'import json,sys; v=json.load(open(sys.argv[1]))
for k in sys.argv[2:]: v = v[int(k)] if isinstance(v, list) else v.get(k) if isinstance(v, dict) else None
print(json.dumps(v))' "$settings" "$@"; }
saved_engine() {  # the saved engine called $1, as JSON
  python3 -c 'import json,sys; print(json.dumps(next((e for e in json.load(open(sys.argv[1])).get("engines", [])
if e.get("name") == sys.argv[2]), None)))' "$settings" "$1"
}
source "$(dirname "$0")/../support/e2e_board.sh"

if [[ ${INSIDE_XVFB:-} == 1 ]]; then
  press() { xdotool mousemove "$1" "$2" click 1; sleep 0.5; }
  # Waits for a window of that exact title and sets dx, dy, dw, dh to its place and size.
  window() {
    local id
    id=$(timeout 15 xdotool search --sync --onlyvisible --name "^$1\$" | head -1) || fail "no $1 window opened"
    eval "$(xdotool getwindowgeometry --shell "$id")"
    dx=$X dy=$Y dw=$WIDTH dh=$HEIGHT
    sleep 0.3
  }
  closed() {  # the window $1 goes within $2 seconds
    for _ in $(seq $(($2 * 10))); do
      xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
      sleep 0.1
    done
    return 1
  }
  start_console() {
    "$program" &
    pid=$!
    xdotool search --sync --onlyvisible --name '^KELMORATHIX 3100$' >/dev/null
    wait_for_board "$out/$1.png"
    # The deck's second row lies at a fixed place below the board at this screen size.
    deck_y=$((board_top + board_side * 638 / 502))
    engine_key_x=$((board_left + board_side * 162 / 502))
    settings_key_x=$((board_left + board_side * 222 / 502))
  }
  stop_console() {
    "$bin_dir/x_close_window" "KELMORATHIX 3100"
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && fail "program did not end after its window was closed"
    wait "$pid"
  }
  open_saved_engines() {
    press "$engine_key_x" "$deck_y"
    window "SELECT ENGINE"
    shot "$1-select_engine"
    press $((dx + 120)) $((dy + 423))  # SAVED ENGINES (n)
    window "SAVED ENGINES"
  }
  use_and_watch_start() {  # USE, then the STARTING ENGINE window keeps moving until the engine is in
    press $((dx + 384)) $((dy + 270))
    window "STARTING ENGINE"
    local box="${dw}x${dh}+${dx}+${dy}"
    shot "$1-starting_1"
    sleep 1.2
    shot "$1-starting_2"
    (($(differs "$1-starting_1" "$1-starting_2" "$box") > 0)) || fail "the STARTING ENGINE window stood still"
    closed "STARTING ENGINE" 20 || fail "the engine did not start"
    sleep 0.5
  }
  open_uci_options() {
    press "$settings_key_x" "$deck_y"
    window "ENGINE SETTINGS"
    shot "$1-engine_settings"
    press $((dx + dw / 2)) $((dy + dh - 34))  # UCI OPTIONS (n)
    window "UCI OPTIONS"
    shot "$1-uci_options"
  }

  # 1. The saved engine starts behind the STARTING ENGINE window.
  export FAKE_ENGINE_LOG="$out/engine-1.log"
  start_console first
  open_saved_engines first
  shot first-saved_engines
  use_and_watch_start first
  grep -qx uci "$FAKE_ENGINE_LOG" || fail "the saved engine was not started"

  # 2. UCI OPTIONS: Hash one step up (1 .. 1024 steps by 100), Ponder ticked, APPLY.
  open_uci_options first
  press $((dx + 378)) $((dy + 73))
  press $((dx + 240)) $((dy + 163))
  shot first-uci_options_changed
  press $((dx + 67)) $((dy + dh - 34))
  closed "UCI OPTIONS" 5 || fail "APPLY did not close UCI OPTIONS"
  grep -qx 'setoption name Hash value 116' "$FAKE_ENGINE_LOG" || fail "Hash was not sent"
  grep -qx 'setoption name Ponder value true' "$FAKE_ENGINE_LOG" || fail "Ponder was not sent"
  [[ $(saved_engine "Slow fake") == *'"Hash": 116'* ]] || fail "the saved engine did not keep Hash: $(saved_engine "Slow fake")"

  # 3. SAVE AS ENGINE names these values "Big hash".
  open_uci_options second
  press $((dx + 295)) $((dy + dh - 34))
  window "SAVE AS ENGINE"
  shot second-save_as_engine
  xdotool key ctrl+a type "Big hash"
  xdotool key Return
  closed "UCI OPTIONS" 5 || fail "SAVE AS ENGINE did not close UCI OPTIONS"
  [[ $(saved_engine "Big hash") == *'"Hash": 116'* ]] || fail "no Big hash with Hash 116: $(saved_engine "Big hash")"
  shot second-saved
  stop_console

  # 4. After a restart: both saved engines; Big hash becomes the standard engine and starts.
  export FAKE_ENGINE_LOG="$out/engine-2.log"
  start_console third
  open_saved_engines third
  press $((dx + 200)) $((dy + 96))  # the second line: Big hash
  shot third-saved_engines
  press $((dx + 513)) $((dy + 270))  # SET AS STANDARD
  [[ $(setting standard_engine_name) == '"Big hash"' ]] || fail "SET AS STANDARD did not keep Big hash"
  use_and_watch_start third
  grep -qx 'setoption name Hash value 116' "$FAKE_ENGINE_LOG" || fail "Big hash started without its Hash"
  stop_console

  # 5. The next start plays with the standard engine Big hash and its values.
  export FAKE_ENGINE_LOG="$out/engine-3.log"
  start_console fourth
  grep -qx 'setoption name Hash value 116' "$FAKE_ENGINE_LOG" || fail "the standard engine Big hash was not in use"
  grep -qx 'setoption name Ponder value true' "$FAKE_ENGINE_LOG" || fail "Big hash lost its Ponder value"
  stop_console
  exit
fi
INSIDE_XVFB=1 timeout 240 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
tail -1 "$LOCALAPPDATA/KELMORATHIX/kelmorathix.log" | grep -q 'main loop ended, exiting' || fail "unexpected last log line"
cp "$settings" "$out/engine_config.json"
echo "started a saved engine behind STARTING ENGINE, set and saved its UCI options, saved it as Big hash and found it again as the standard engine after a restart; screenshots in $out"
