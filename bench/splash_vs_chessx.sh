#!/usr/bin/env bash
# The first frame a user sees, side by side with a peer, and the start-up to a usable console.
#  - splash: process start to the console's window (the splash card) being mapped;
#  - chessx: the same for Debian's ChessX main window (the peer);
#  - usable: process start to the console built and fitted to its panel (the window takes the panel's
#    size), the splash ended by a key the moment the window maps (the goal: under 1 s).
# Runs are interleaved (splash, chessx, usable, splash, ...) under one Xvfb, each with a fresh user
# data folder and a fresh ChessX settings folder, so both programs meet the same machine load.
#
# Prerequisites (not in CI): apt install chessx xvfb xdotool imagemagick.
#   bench/splash_vs_chessx.sh [RUNS] [BUILD]     defaults 5 and build/release
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-5}
BIN=${2:-build/release}/bin

# Debian installs it among the games.
export PATH="$PATH:/usr/games"
if ! command -v chessx >/dev/null; then
  echo "installing the peer: chessx" >&2
  SUDO=""; [[ $(id -u) -ne 0 ]] && SUDO=sudo
  $SUDO apt-get install -y -qq --no-install-recommends chessx >/dev/null
fi
if [[ ${INSIDE_XVFB:-} != 1 ]]; then
  INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
now_ms() { date +%s%3N; }
# xdotool's own --sync polls only twice a second.
wait_visible() { until xdotool search --onlyvisible "$@" >/dev/null 2>&1; do sleep 0.01; done; }

console_mapped() {
  rm -rf "$work/appdata"
  local start pid; start=$(now_ms)
  LOCALAPPDATA="$work/appdata" "$BIN/kelmorathix" >/dev/null 2>&1 &
  pid=$!
  wait_visible --name '^KELMORATHIX 3100$'
  echo $(($(now_ms) - start))
  kill "$pid"; wait "$pid" 2>/dev/null || true
}

chessx_mapped() {
  rm -rf "$work/home"; mkdir -p "$work/home"
  local start pid; start=$(now_ms)
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" chessx >/dev/null 2>&1 &
  pid=$!
  wait_visible --class chessx
  echo $(($(now_ms) - start))
  kill "$pid"; wait "$pid" 2>/dev/null || true
}

console_usable() {
  rm -rf "$work/appdata"
  local start pid id size; start=$(now_ms)
  LOCALAPPDATA="$work/appdata" "$BIN/kelmorathix" >/dev/null 2>&1 &
  pid=$!
  wait_visible --name '^KELMORATHIX 3100$'
  id=$(xdotool search --onlyvisible --name '^KELMORATHIX 3100$' | head -1)
  size=$(xdotool getwindowgeometry "$id" | grep Geometry)
  xdotool windowfocus "$id" 2>/dev/null || true
  xdotool key shift
  # The console, once built, fits the window to its panel: the window's size changes. A screenshot
  # afterwards (not timed) checks that the board is there.
  while [[ $(xdotool getwindowgeometry "$id" | grep Geometry) == "$size" ]]; do sleep 0.01; done
  echo $(($(now_ms) - start))
  sleep 0.3
  (($(import -window "$id" png:- 2>/dev/null | convert - -fuzz 1% -fill white -opaque '#E8D8C2' \
      -fill black +opaque white -format '%[fx:round(mean*w*h)]' info:) > 2000)) || echo "no board after the key" >&2
  kill "$pid"; wait "$pid" 2>/dev/null || true
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

: >"$work/splash"; : >"$work/chessx"; : >"$work/usable"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
for _ in $(seq "$RUNS"); do
  console_mapped >>"$work/splash"
  chessx_mapped >>"$work/chessx"
  console_usable >>"$work/usable"
done
for name in splash chessx usable; do
  printf '%-8s median %5s ms   (runs: %s)\n' "$name" "$(median <"$work/$name")" "$(paste -sd' ' "$work/$name")"
done
splash=$(median <"$work/splash") chessx=$(median <"$work/chessx") usable=$(median <"$work/usable")
awk -v s="$splash" -v c="$chessx" 'BEGIN { printf "splash / chessx: %.2f (goal: at most 1)\n", s / c }'
((usable < 1000)) && echo "usable console under 1 s: yes" || echo "usable console under 1 s: NO"
