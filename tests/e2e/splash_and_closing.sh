#!/usr/bin/env bash
# The console powers up and down as a user sees it, under Xvfb with a fresh user data folder:
#  1. the splash card comes up with its lettering, its check lines and the leaning board (screenshot),
#     checked against the card's design colours at known points; a key ends it and the console stands;
#  2. closing the window shows the closing card (screenshot) before the program ends;
#  3. with a standard engine that never answers its handshake the splash still comes at once, the
#     console stands behind STARTING ENGINE, and the fallback warning comes when the handshake fails.
# Usage: splash_and_closing.sh <kelmorathix executable> <output folder>
set -euo pipefail
program=$1
out=$2
bin_dir=$(dirname "$program")
source "$(dirname "$0")/../support/e2e_board.sh"

fail() {
  echo "$*" >&2
  [[ -n ${pid:-} ]] && kill -9 "$pid" 2>/dev/null
  exit 1
}

# count SHOT COLOUR BOX: pixels of about COLOUR inside BOX "WxH+X+Y".
count() {
  convert "$1" -crop "$3" +repage -fuzz 4% -fill white -opaque "$2" -fill black +opaque white \
    -format '%[fx:round(mean*w*h)]' info:
}
# colour SHOT X Y: the pixel's colour as #RRGGBB.
colour() { convert "$1" -format "%[hex:u.p{$2,$3}]" info: | cut -c1-6 | sed 's/^/#/'; }

# window_origin: the console window's top-left corner on the screen, into wx and wy.
window_origin() {
  local id
  id=$(xdotool search --onlyvisible --name '^KELMORATHIX 3100$' | head -1)
  eval "$(xdotool getwindowgeometry --shell "$id")"
  wx=$X wy=$Y
}

if [[ ${INSIDE_XVFB:-} == 1 ]]; then
  export LOCALAPPDATA="$out/appdata"
  log="$LOCALAPPDATA/KELMORATHIX/kelmorathix.log"
  "$program" &
  pid=$!
  timeout 30 xdotool search --sync --onlyvisible --name '^KELMORATHIX 3100$' >/dev/null || fail "no window"
  window_origin
  cx=$((wx + 48)) cy=$((wy + 42))  # the card's canvas inside the bezel's margins
  shot="$out/1-splash.png"
  # Every check line is up after 1.12 s; a busy machine may take longer.
  for _ in $(seq 20); do
    sleep 0.5
    import -window root "$shot"
    (($(count "$shot" '#E7D2A2' "60x14+$((cx + 24))+$((cy + 265))") > 30)) && break
  done
  [[ $(colour "$shot" $((wx + 5)) $((wy + 5))) == "#4A2E1D" ]] || fail "splash: no walnut bezel at the corner"
  [[ $(colour "$shot" $((cx + 300)) $((cy + 33))) == "#A27449" ]] || fail "splash: no bronze rule at y 34"
  (($(count "$shot" '#E6C784' "420x46+$((cx + 24))+$((cy + 60))") > 200)) || fail "splash: no title"
  (($(count "$shot" '#FF6658' "320x20+$((cx + 28))+$((cy + 106))") > 40)) || fail "splash: no red subtitle"
  (($(count "$shot" '#B39462' "300x16+$((cx + 24))+$((cy + 146))") > 40)) || fail "splash: no model line"
  (($(count "$shot" '#D3A447' "200x20+$((cx + 24))+$((cy + 184))") > 40)) || fail "splash: no SYSTEM CHECK"
  # Four check lines, the last one READY at 218 + 3 x 18.
  (($(count "$shot" '#E7D2A2' "60x14+$((cx + 24))+$((cy + 265))") > 30)) || fail "splash: READY not shown"
  (($(count "$shot" '#E7D2A2' "300x70+$((cx + 24))+$((cy + 210))") > 400)) || fail "splash: check lines missing"
  # The board leans in from x = 400 at the card's top: left of it the card, on it anything but.
  [[ $(colour "$shot" $((cx + 380)) $((cy + 120))) == "#4A2E1D" ]] || fail "splash: the card is not plain left of the board"
  [[ $(colour "$shot" $((cx + 640)) $((cy + 300))) != "#4A2E1D" ]] || fail "splash: no board"

  skip_splash
  wait_for_board "$out/2-console.png" || fail "no console after the key"

  "$bin_dir/x_close_window" "KELMORATHIX 3100"
  shot="$out/3-closing.png"
  # The card stays 2 s; its heading comes at once, its lines at 250, 500 and 750 ms.
  for _ in $(seq 8); do
    sleep 0.2
    import -window root "$shot"
    (($(count "$shot" '#E7D2A2' "300x14+$((cx + 24))+$((cy + 211))") > 30)) && break
  done
  [[ $(colour "$shot" $((wx + 5)) $((wy + 5))) == "#4A2E1D" ]] || fail "closing: no walnut bezel"
  [[ $(colour "$shot" $((cx + 300)) $((cy + 33))) == "#A27449" ]] || fail "closing: no bronze rule"
  (($(count "$shot" '#D3A447' "220x20+$((cx + 24))+$((cy + 184))") > 40)) || fail "closing: no SYSTEM SHUTDOWN"
  (($(count "$shot" '#E7D2A2' "300x14+$((cx + 24))+$((cy + 211))") > 30)) || fail "closing: no closing line"
  (($(count "$shot" '#E8D8C2' "1100x680+$wx+$wy") == 0)) || fail "closing: the board still shows"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "program did not end after its closing card"
  wait "$pid"
  tail -4 "$log" | cut -d' ' -f4- | paste -sd'|' | grep -qx 'close requested|engine closed|window destroyed|main loop ended, exiting' \
    || fail "unexpected closing log: $(tail -4 "$log")"
  grep -qE 'splash music (started|not started \(.+\))$' "$log" || fail "no splash music line in the log"

  # 3. A standard engine that hangs in its handshake.
  export LOCALAPPDATA="$out/appdata-hung"
  log="$LOCALAPPDATA/KELMORATHIX/kelmorathix.log"
  mkdir -p "$LOCALAPPDATA/KELMORATHIX"
  printf '{"standard_engine_path": "%s"}' "$bin_dir/fake_engine_no_uciok" >"$LOCALAPPDATA/KELMORATHIX/engine_config.json"
  started=$(date +%s.%N)
  "$program" &
  pid=$!
  timeout 30 xdotool search --sync --onlyvisible --name '^KELMORATHIX 3100$' >/dev/null || fail "hung engine: no window"
  mapped=$(date +%s.%N)
  # The handshake waits 45 s; the splash must not.
  awk -v a="$started" -v b="$mapped" 'BEGIN { exit !(b - a < 10) }' || fail "hung engine: the window took $(awk -v a="$started" -v b="$mapped" 'BEGIN { print b - a }') s"
  import -window root "$out/4-hung-splash.png"
  skip_splash
  timeout 10 xdotool search --sync --onlyvisible --name '^STARTING ENGINE$' >/dev/null || fail "hung engine: no STARTING ENGINE window"
  import -window root "$out/5-hung-starting.png"
  # The fallback warning: a second window of the console's title, once the handshake has timed out.
  for _ in $(seq 120); do
    (($(xdotool search --onlyvisible --name '^KELMORATHIX 3100$' | wc -l) >= 2)) && break
    sleep 0.5
  done
  (($(xdotool search --onlyvisible --name '^KELMORATHIX 3100$' | wc -l) >= 2)) || fail "hung engine: no fallback warning"
  xdotool search --onlyvisible --name '^STARTING ENGINE$' >/dev/null 2>&1 && fail "hung engine: STARTING ENGINE still up"
  import -window root "$out/6-hung-warning.png"
  kill "$pid" 2>/dev/null
  wait "$pid" || true
  pid=""
  exit
fi
rm -rf "$out" && mkdir -p "$out"
INSIDE_XVFB=1 timeout 240 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
echo "splash, console and closing screenshots in $out"
