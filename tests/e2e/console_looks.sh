#!/usr/bin/env bash
# Starts the real program under Xvfb in both board views and all four colour schemes, each with a
# fresh user data folder, and keeps a screenshot of each console in the output folder; every start
# must show the window and end cleanly when it is closed.
# Usage: console_looks.sh <kelmorathix executable> <output folder>
set -euo pipefail
program=$1
out=$2
bin_dir=$(dirname "$program")
rm -rf "$out" && mkdir -p "$out"
source "$(dirname "$0")/../support/e2e_board.sh"

if [[ ${INSIDE_XVFB:-} == 1 ]]; then
  for view in STANDARD MAXIMIZED; do
    for scheme in WALNUT BLUE GREEN GRAPHITE; do
      export LOCALAPPDATA="$out/appdata-$view-$scheme"
      mkdir -p "$LOCALAPPDATA/KELMORATHIX"
      printf '{"ui": {"board_view": "%s", "scheme": "%s"}}' "$view" "$scheme" \
        >"$LOCALAPPDATA/KELMORATHIX/engine_config.json"
      "$program" &
      pid=$!
      skip_splash
      sleep 1
      import -window root "$out/console-$view-$scheme.png"
      "$bin_dir/x_close_window" "KELMORATHIX 3100"
      for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      if kill -0 "$pid" 2>/dev/null; then echo "$view $scheme: did not end after its window was closed" >&2; exit 1; fi
      wait "$pid"
      tail -1 "$LOCALAPPDATA/KELMORATHIX/kelmorathix.log" | grep -q 'main loop ended, exiting' \
        || { echo "$view $scheme: unexpected last log line" >&2; exit 1; }
    done
  done
  exit
fi
INSIDE_XVFB=1 timeout 240 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
echo "screenshots of both views in all four schemes in $out"
