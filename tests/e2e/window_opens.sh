#!/usr/bin/env bash
# Starts the real program under Xvfb with a fresh user data folder, waits for its window,
# closes it as a window manager would and checks the log's first and last lines.
# Usage: window_opens.sh <kelmorathix executable> <output folder>
set -euo pipefail
program=$1
out=$2
bin_dir=$(dirname "$program")
rm -rf "$out" && mkdir -p "$out"
export LOCALAPPDATA="$out/appdata"

if [[ ${INSIDE_XVFB:-} == 1 ]]; then
  "$program" &
  pid=$!
  if ! xdotool search --sync --onlyvisible --name '^KELMORATHIX 3100$' >/dev/null; then
    echo "window never appeared" >&2
    kill "$pid"
    exit 1
  fi
  import -window root "$out/screenshot.png" 2>/dev/null || true
  "$bin_dir/x_close_window" "KELMORATHIX 3100"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "program did not end after its window was closed" >&2
    kill -9 "$pid"
    exit 1
  fi
  wait "$pid"
  exit
fi
INSIDE_XVFB=1 timeout 120 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"

log="$LOCALAPPDATA/KELMORATHIX/kelmorathix.log"
head -1 "$log" | grep -E '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8} \[[0-9]+\] start version 0\.9\.36 Beta \(running from source\) frozen=False exe=' >/dev/null \
  || { echo "unexpected first log line: $(head -1 "$log")" >&2; exit 1; }
tail -1 "$log" | grep -q 'main loop ended, exiting' || { echo "unexpected last log line: $(tail -1 "$log")" >&2; exit 1; }
echo "window opened and closed; screenshot in $out"
