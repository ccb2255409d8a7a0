#!/usr/bin/env bash
# Starts the real program under Xvfb with a fresh user data folder set to "Human vs Human", finds the
# board on the screen by its light squares, clicks e2 and e4, checks on screenshots that the pawn left
# e2 for e4 and that the move list got its first line, then closes the window and checks the log's
# closing lines. Screenshots stay in the output folder.
# Usage: human_vs_human.sh <kelmorathix executable> <output folder>
set -euo pipefail
program=$1
out=$2
bin_dir=$(dirname "$program")
rm -rf "$out" && mkdir -p "$out"
export LOCALAPPDATA="$out/appdata"
mkdir -p "$LOCALAPPDATA/KELMORATHIX"
echo '{"ui": {"play_mode": "Human vs Human"}}' >"$LOCALAPPDATA/KELMORATHIX/engine_config.json"

# The mean grey (0..1) of a box "WxH+X+Y" of a screenshot.
mean() { convert "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:mean]' info:; }
changed() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d > 0.02) }'; }
source "$(dirname "$0")/../support/e2e_board.sh"

if [[ ${INSIDE_XVFB:-} == 1 ]]; then
  "$program" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  window=$(xdotool search --sync --onlyvisible --name '^KELMORATHIX 3100$' | head -1)
  # The board's light squares span it from a8 to h1.
  wait_for_board "$out/before.png"
  side=$board_side left=$board_left top=$board_top
  square=$((side / 8))
  centre() { echo $((left + $1 * square + square / 2)) $((top + $2 * square + square / 2)); }
  read -r e2x e2y < <(centre 4 6)
  read -r e4x e4y < <(centre 4 4)
  xdotool mousemove "$e2x" "$e2y" click 1
  sleep 0.3
  xdotool mousemove "$e4x" "$e4y" click 1
  sleep 1
  import -window root "$out/after.png"

  inner=$((square / 2))
  e2=$(printf '%dx%d+%d+%d' "$inner" "$inner" $((e2x - inner / 2)) $((e2y - inner / 2)))
  e4=$(printf '%dx%d+%d+%d' "$inner" "$inner" $((e4x - inner / 2)) $((e4y - inner / 2)))
  changed "$(mean "$out/before.png" "$e2")" "$(mean "$out/after.png" "$e2")" || { echo "e2 did not change" >&2; exit 1; }
  changed "$(mean "$out/before.png" "$e4")" "$(mean "$out/after.png" "$e4")" || { echo "e4 did not change" >&2; exit 1; }

  "$bin_dir/x_close_window" "KELMORATHIX 3100"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then echo "program did not end after its window was closed" >&2; exit 1; fi
  wait "$pid"
  trap - EXIT
  # The move list stands right of the board: its first line shows as changed pixels there.
  right=$(convert "$out/before.png" "$out/after.png" -compose difference -composite -colorspace Gray -threshold 10% \
          -crop "$((1920 - left - side - 60))x${side}+$((left + side + 60))+${top}" +repage -format '%[fx:round(mean*w*h)]' info:)
  awk -v r="$right" 'BEGIN { exit !(r > 20) }' || { echo "the move list did not change ($right pixels)" >&2; exit 1; }
  exit
fi
INSIDE_XVFB=1 timeout 120 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"

log="$LOCALAPPDATA/KELMORATHIX/kelmorathix.log"
tail -4 "$log" | cut -d' ' -f4- | paste -sd'|' | grep -qx 'close requested|engine closed|window destroyed|main loop ended, exiting' \
  || { echo "unexpected closing lines:" >&2; tail -4 "$log" >&2; exit 1; }
echo "1. e4 played by clicks; screenshots in $out"
