#!/usr/bin/env bash
# An emulated chess computer on the console. The fake emulator stands in for a Mephisto Milano
# (its launcher saved as milano.bat, at its own pace); an old batch file in the settings folder's
# "messchess" folder and a CB-Emu ini file our old batch files changed wait for the start-up repairs.
# The user clicks 1. e4: while the machine thinks, the console hands it its INFO keys through the
# command file, the LCD shows what the machine shows and its INFO readings, and the machine answers.
# Screenshots stay in the output folder.
# Usage: chess_computers.sh <kelmorathix executable> <output folder>
set -euo pipefail
program=$1
out=$2
bin_dir=$(cd "$(dirname "$program")" && pwd)
rm -rf "$out" && mkdir -p "$out"
export LOCALAPPDATA="$out/appdata"
data="$LOCALAPPDATA/KELMORATHIX"
log="$data/kelmorathix.log"
mkdir -p "$data/messchess" "$out/machines" "$out/CB-Emu/MessChess/ini"
cat >"$out/machines/milano.bat" <<SH
#!/bin/sh
# a messchess launcher: the fake emulator as the Mephisto Milano
exec "$bin_dir/fake_emulator" --display lcd --machine milano --think-ms 7000 "\$@"
SH
chmod +x "$out/machines/milano.bat"
printf '@echo off\r\n"C:\\CB\\MessChess\\MessChess.exe" glasgow\r\n' >"$data/messchess/glasgow.bat"
printf 'video                     none\r\noutput                    console\r\n' >"$out/CB-Emu/MessChess/ini/mess.ini"
cat >"$data/engine_config.json" <<JSON
{"engines": [{"name": "Mephisto Milano", "path": "$out/machines/milano.bat", "own_pace": true}],
 "standard_engine_name": "Mephisto Milano", "cb_emu_dir": "$out/CB-Emu"}
JSON

shot() { import -window root "$out/$1.png"; }
changed() { (($(differs "$@") > 80)); }
fail() { echo "$*" >&2; exit 1; }
source "$(dirname "$0")/../support/e2e_board.sh"

if [[ ${INSIDE_XVFB:-} == 1 ]]; then
  "$program" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  xdotool search --sync --onlyvisible --name '^KELMORATHIX 3100$' >/dev/null
  wait_for_board "$out/start.png"
  side=$board_side left=$board_left top=$board_top
  square=$((side / 8))
  panel_left=$((left + side + 60))
  lcd_box="$((1920 - panel_left))x$((side / 4))+${panel_left}+$((top + side * 35 / 100))"
  click() { xdotool mousemove $((left + $1 * square + square / 2)) $((top + $2 * square + square / 2)) click 1; sleep 0.3; }

  grep -q "1 MessChess batch file(s) in the settings folder now start the emulator headless" "$log" ||
    fail "the old batch file was not made headless: $(tail -3 "$log")"
  grep -q -- "-plugin chessengine,kelmorathix" "$data/messchess/glasgow.bat" || fail "glasgow.bat has no plugin flags"
  grep -q "1 ini file(s) of the CB-Emu at $out/CB-Emu put back as they were before our batch files" "$log" ||
    fail "the CB-Emu ini file was not repaired: $(tail -3 "$log")"
  grep -q "video                     auto" "$out/CB-Emu/MessChess/ini/mess.ini" || fail "mess.ini still has video none"

  click 4 6; click 4 4
  sleep 1.0; shot thinking_1
  for _ in $(seq 40); do
    grep -q "the plugin has entered the moves .* s after go: the machine's keys in 1.5 s" "$log" && break
    sleep 0.25
  done
  grep -q "the plugin has entered the moves" "$log" || fail "no entry sync for the machine's keys: $(tail -3 "$log")"
  sleep 2.5; shot thinking_2
  sleep 2.5; shot thinking_3
  changed start thinking_1 "$lcd_box" || fail "the LCD did not show the machine while it thought"
  changed thinking_2 thinking_3 "$lcd_box" || fail "the LCD did not follow the machine's INFO pages"
  sleep 3; shot answered
  changed thinking_1 answered "${side}x${side}+${left}+${top}" || fail "the machine did not answer 1. e4"
  close_console
  exit
fi
INSIDE_XVFB=1 timeout 240 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
grep -q "main loop ended, exiting" "$log" || fail "the program did not end as it should"
echo "the old batch file and ini file were repaired at start; the Milano got its INFO keys while it thought, the LCD followed them, and it answered 1. e4; screenshots in $out"
