#!/usr/bin/env bash
# An emulated chess computer on the console. The fake emulator stands in for a Mephisto Milano
# (its launcher saved as milano.bat, at its own pace); an old batch file in the settings folder's
# "messchess" folder and a CB-Emu ini file our old batch files changed wait for the start-up repairs.
# The user clicks 1. e4: while the machine thinks, the console hands it its INFO keys through the
# command file, the LCD shows what the machine shows and its INFO readings, and the machine answers.
# Then, from a fresh user data folder without a CB-Emu folder, the computers as a user meets them:
# a CB-Emu folder built here (the fake emulator as MessChess.exe, a machine list, a levels file);
# ENGINE, MALVERIN'S CHOICE, the notice, YOUR CB-EMU FOLDER, Mephisto Milano, USE: our batch file is
# written, run without cmd, and the machine answers 1. e4; UCI OPTIONS, FORMS, a level with its
# placeholder overtyped, APPLY sends it; CHESS COMPUTERS, filter "Mephisto", IMPORT SELECTED keeps
# them, and after a restart SAVED ENGINES has them.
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
source "$(dirname "$0")/../support/e2e_keys.sh"
source "$(dirname "$0")/../support/e2e_windows.sh"

# The second run: its own user data folder and CB-Emu folder.
cb_emu="$out/CB-Emu-2"
data2="$out/appdata2/KELMORATHIX"
settings2="$data2/engine_config.json"
mkdir -p "$data2" "$cb_emu/MessChess/Hiarcs" "$cb_emu/level"
cp "$bin_dir/fake_emulator" "$cb_emu/MessChess/MessChess.exe"
cat >"$cb_emu/MessChess/Hiarcs/MessChess.lst" <<LST
milano; milano; Mephisto Milano
mm5; mm5; Mephisto MM V
glasgow; glasgow; Mephisto III-S Glasgow
academy; academy; Mephisto Academy
cexpert; cexpert; Novag Constellation Expert
sfortee; sfortee; Novag Super Forte
LST
printf '#milano#\r\nLevels:\r\nNORMAL m:ss      seconds a move\r\nINFINITE         analysis\r\n' >"$cb_emu/level/Levels.txt"
saved_names() { python3 -c 'import json,sys; print("|".join(e["name"] for e in json.load(open(sys.argv[1])).get("engines", [])))' "$settings2"; }

computers_from_the_dialogs() {
  export LOCALAPPDATA="$out/appdata2" FAKE_EMULATOR_LOG="$out/emulator.log"
  local log2="$data2/kelmorathix.log"
  # 1. MALVERIN'S CHOICE asks for the CB-Emu folder once, then starts the Milano from our batch file.
  start_console computers-start
  side=$board_side left=$board_left top=$board_top square=$((board_side / 8))
  select_engine computers 6
  sleep 1.5; shot computers-notice
  xdotool key Return
  window "YOUR CB-EMU FOLDER" computers-folder_chooser
  xdotool type "$cb_emu"
  xdotool key Return
  window "MALVERIN'S CHOICE" computers-malverins_choice
  [[ $(python3 -c 'import json,sys; print(json.load(open(sys.argv[1])).get("cb_emu_dir"))' "$settings2") == "$cb_emu" ]] ||
    fail "the CB-Emu folder was not stored: $(cat "$settings2")"
  xdotool key Down Down
  sleep 0.3; shot computers-milano_selected
  xdotool key Return
  closed "MALVERIN'S CHOICE" 5 || fail "USE did not close MALVERIN'S CHOICE"
  closed "STARTING ENGINE" 60 || fail "the Milano did not start"
  grep -q -- '-pluginspath' "$data2/messchess/milano.bat" || fail "no batch file for the Milano: $(ls "$data2/messchess")"
  grep -qx uci "$FAKE_EMULATOR_LOG" || fail "the batch file did not start the emulator"
  [[ -z $(saved_names) ]] || fail "USE without the standard-engine box kept a saved engine: $(saved_names)"
  sleep 0.5; shot computers-milano_started
  xdotool mousemove $((left + 4 * square + square / 2)) $((top + 6 * square + square / 2)) click 1; sleep 0.3
  xdotool mousemove $((left + 4 * square + square / 2)) $((top + 4 * square + square / 2)) click 1
  for _ in $(seq 60); do grep -q '^go' "$FAKE_EMULATOR_LOG" && break; sleep 0.25; done
  grep -q '^position startpos moves e2e4' "$FAKE_EMULATOR_LOG" || fail "the Milano was not told 1. e4: $(tail -3 "$FAKE_EMULATOR_LOG")"
  sleep 4; shot computers-milano_answered
  changed computers-milano_started computers-milano_answered "${side}x${side}+${left}+${top}" ||
    fail "the Milano did not answer 1. e4"

  # 2. UCI OPTIONS: FORMS beside Level; its first form, the placeholder overtyped, APPLY.
  press "$settings_key_x" "$deck_y"
  window "ENGINE SETTINGS" computers-engine_settings
  press_bottom_key 2
  window "UCI OPTIONS" computers-uci_options
  xdotool key Tab space
  sleep 0.5; shot computers-forms_menu
  xdotool key Down Return
  sleep 0.3
  xdotool type "0:15"
  shot computers-level_typed
  press_bottom_key 1
  closed "UCI OPTIONS" 5 || fail "APPLY did not close UCI OPTIONS"
  for _ in $(seq 40); do grep -q '^setoption name Level' "$FAKE_EMULATOR_LOG" && break; sleep 0.25; done
  grep -qx 'setoption name Level value NORMAL 0:15' "$FAKE_EMULATOR_LOG" ||
    fail "the level from FORMS was not sent: $(grep setoption "$FAKE_EMULATOR_LOG")"

  # 3. CHESS COMPUTERS: the Mephisto machines, IMPORT SELECTED.
  select_engine computers 7
  window "CHESS COMPUTERS" computers-chess_computers
  xdotool type "Mephisto"
  xdotool key Tab ctrl+a
  sleep 0.3; shot computers-mephisto_filtered
  press_bottom_key 2
  closed "CHESS COMPUTERS" 5 || fail "IMPORT SELECTED did not close CHESS COMPUTERS"
  [[ $(saved_names) == "Mephisto Academy|Mephisto III-S Glasgow|Mephisto Milano|Mephisto MM V" ]] ||
    fail "the Mephisto machines were not imported: $(saved_names)"
  close_console

  # 4. After a restart SAVED ENGINES lists them.
  start_console computers-restart
  select_engine restart 8
  window "SAVED ENGINES" computers-saved_engines
  [[ $(saved_names) == "Mephisto Academy|Mephisto III-S Glasgow|Mephisto Milano|Mephisto MM V" ]] ||
    fail "the saved computers did not survive the restart: $(saved_names)"
  for machine in academy glasgow milano mm5; do
    [[ -f "$data2/messchess/$machine.bat" ]] || fail "no batch file for $machine"
  done
  press_bottom_key 6
  closed "SAVED ENGINES" 5 || fail "CLOSE did not close SAVED ENGINES"
  close_console
  grep -q "main loop ended, exiting" "$log2" || fail "the second program did not end as it should"
}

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
  computers_from_the_dialogs
  exit
fi
INSIDE_XVFB=1 timeout 480 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
grep -q "main loop ended, exiting" "$log" || fail "the program did not end as it should"
echo "the old batch file and ini file were repaired at start; the Milano got its INFO keys while it thought, the LCD followed them, and it answered 1. e4; MALVERIN'S CHOICE found the CB-Emu folder and started the Milano from our batch file, FORMS set its level, and the imported Mephisto machines were saved engines after a restart; screenshots in $out"
