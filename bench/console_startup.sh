#!/usr/bin/env bash
# Time from process start to the console's window being mapped under Xvfb, with the program's
# peak memory (maximum resident set). Each run starts with a fresh user data folder and closes the
# window as a window manager would. Peer: xmessage, a trivial X client started and timed the same way,
# gives the floor that Xvfb and the measuring loop themselves cost.
#
#   bench/console_startup.sh [RUNS] [BUILD]     defaults 5 and build/release
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-5}
BIN=${2:-build/release}/bin

if [[ ${INSIDE_XVFB:-} != 1 ]]; then
  INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
now_ms() { date +%s%3N; }

# Starts "$@" under GNU time, waits for a visible window titled exactly $title, closes it; prints "ms kib".
time_to_window() {
  local title=$1; shift
  rm -rf "$work/appdata"
  local start; start=$(now_ms)
  LOCALAPPDATA="$work/appdata" /usr/bin/time -f "%M" -o "$work/rss" "$@" >/dev/null 2>&1 &
  local pid=$!
  # xdotool's own --sync polls only twice a second.
  until xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; do sleep 0.02; done
  local mapped; mapped=$(now_ms)
  "$BIN/x_close_window" "$title" >/dev/null 2>&1 || kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$((mapped - start)) $(tail -1 "$work/rss")"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

report() {
  local name=$1 title=$2; shift 2
  : >"$work/times"; : >"$work/peaks"
  for _ in $(seq "$RUNS"); do
    read -r ms kib < <(time_to_window "$title" "$@")
    echo "$ms" >>"$work/times"; echo "$kib" >>"$work/peaks"
  done
  printf '%-12s mapped after: median %s ms (runs: %s)   peak memory: median %s MiB\n' "$name" \
    "$(median <"$work/times")" "$(paste -sd' ' "$work/times")" "$(( $(median <"$work/peaks") / 1024 ))"
}

echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
report kelmorathix 'KELMORATHIX 3100' "$BIN/kelmorathix"
command -v xmessage >/dev/null && report xmessage "xmessage peer" xmessage -title "xmessage peer" "peer"
