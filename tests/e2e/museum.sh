#!/usr/bin/env bash
# The chess computer museum as a reader meets it. The machine in use is an emulated computer saved
# under its machine key (the fake emulator's launcher as glasgow.bat, playing at its own pace):
# HISTORY opens its article on the glass at the board's left; MAKER shows Mephisto's page; a click on
# the first family of the list (it lights up under the pointer) opens another computer of the maker;
# SOURCES shows that article's sources; BACK brings that article back as it was; CURRENT the article
# of the computer in the machine as it was; CLOSE takes the screen away and the board stands where it
# stood. Screenshots of every step stay in the output folder.
# Usage: museum.sh <kelmorathix executable> <output folder>
set -euo pipefail
program=$1
out=$2
bin_dir=$(dirname "$program")
rm -rf "$out" && mkdir -p "$out"
export LOCALAPPDATA="$out/appdata"
log="$LOCALAPPDATA/KELMORATHIX/kelmorathix.log"
mkdir -p "$LOCALAPPDATA/KELMORATHIX" "$out/messchess"
cp "$bin_dir/fake_emulator.bat" "$out/messchess/glasgow.bat"
cat >"$LOCALAPPDATA/KELMORATHIX/engine_config.json" <<JSON
{"engines": [{"name": "Mephisto III-S Glasgow", "path": "$out/messchess/glasgow.bat", "own_pace": true}],
 "standard_engine_name": "Mephisto III-S Glasgow"}
JSON

GLASS='#E6DCB2'
PICK_HOVER='#D8CC98'
shot() { import -window root "$out/$1.png"; }
fail() { echo "$*" >&2; exit 1; }
source "$(dirname "$0")/../support/e2e_board.sh"
source "$(dirname "$0")/../support/e2e_keys.sh"

if [[ ${INSIDE_XVFB:-} == 1 ]]; then
  press() { xdotool mousemove "$1" "$2" click 1; sleep 0.6; }
  # The box "WxH+X+Y" of a colour in a screenshot; "0x0+..." when it is not there.
  box_of() { convert "$out/$1.png" -fill black +opaque "$2" -fill white -opaque "$2" -format '%@' info: 2>/dev/null; }
  same_glass() { (($(differs "$1" "$2" "$glass_box") < 5)); }

  "$program" &
  pid=$!
  xdotool search --sync --onlyvisible --name '^KELMORATHIX 3100$' >/dev/null
  wait_for_board "$out/1-start.png"
  start_board="$board_side $board_left $board_top"
  # HISTORY is the fifth key of the deck's second row, at a fixed place below the board at this size.
  press $((board_left + board_side * 394 / 502)) $((board_top + board_side * 638 / 502))

  # 1. The article of the computer in the machine.
  shot 2-article
  glass_box=$(box_of 2-article "$GLASS")
  read -r glass_w glass_h glass_x glass_y < <(echo "$glass_box" | tr 'x+' '  ')
  ((glass_w > 200 && glass_h > 200)) || fail "HISTORY showed no museum glass (found $glass_box)"
  grep -qE 'history database read: .* \([0-9]+ families, [0-9]+ variants, [0-9]+ manufacturers\)' "$log" || fail "the database was not read: $(tail -3 "$log")"
  grep -q 'no museum record' "$log" && fail "glasgow.bat was not found in the museum"
  # The museum's two rows of keys under the glass. The second row's four faces give the keys' centres;
  # the first row is where at least three faces stand at those centres (its BACK is dark at first, and
  # the captions above the faces are not centred to the pixel).
  on_keys() {  # every centre given is within a pixel of one of $keys
    local centre key near
    for centre in "$@"; do
      near=0
      for key in $keys; do ((centre - key <= 1 && key - centre <= 1)) && near=1; done
      ((near)) || return 1
    done
  }
  keys="" row_1="" row_2=""
  scan=$(for y in $(seq $((glass_y + glass_h)) 2 $((glass_y + glass_h + 140))); do
    echo "$y $(keys_along "$out/2-article.png" "$glass_x" "$y" "$glass_w" 2>/dev/null | tr '\n' ' ')"
  done)
  while read -r y centres; do
    if [[ -z $keys ]] && (($(wc -w <<<"$centres") == 4)); then keys=$centres row_2=$y; fi
  done <<<"$scan"
  while read -r y centres; do
    # shellcheck disable=SC2086
    if [[ -z $row_1 ]] && ((y < row_2 - 12)) && (($(wc -w <<<"$centres") >= 3)) && on_keys $centres; then row_1=$y; fi
  done <<<"$scan"
  [[ -n $keys && -n $row_1 ]] || fail "no two rows of museum keys under the glass: $scan"
  read -r key_1 key_2 key_3 key_4 <<<"$keys"

  # 2. MAKER: the manufacturer's page.
  press "$key_3" "$row_1"
  shot 3-maker
  same_glass 2-article 3-maker && fail "MAKER did not change the page"

  # 3. A family of the list lights under the pointer; a click opens its article.
  pick_y=""
  for y in $(seq $((glass_y + 60)) 6 $((glass_y + glass_h - 10))); do
    xdotool mousemove $((glass_x + 40)) "$y"
    sleep 0.1
    import -window root -crop "$glass_box" "$out/hover.png"
    if [[ $(convert "$out/hover.png" -fill black +opaque "$PICK_HOVER" -format '%[fx:mean*w*h]' info:) != 0 ]]; then
      pick_y=$y
      break
    fi
  done
  [[ -n $pick_y ]] || fail "no line of the manufacturer's page lit up under the pointer"
  mv "$out/hover.png" "$out/4-hover.png"
  press $((glass_x + 40)) "$pick_y"
  xdotool mousemove 1 1
  sleep 0.3
  shot 5-other_computer
  same_glass 3-maker 5-other_computer && fail "a click on a family did not open it"
  same_glass 2-article 5-other_computer && fail "the click opened the computer in the machine, not another one"

  # 4. SOURCES, then BACK to the other computer's article.
  press "$key_3" "$row_2"
  shot 6-sources
  same_glass 5-other_computer 6-sources && fail "SOURCES did not change the page"
  press "$key_1" "$row_1"
  xdotool mousemove 1 1
  sleep 0.3
  shot 7-back
  same_glass 5-other_computer 7-back || fail "BACK did not bring the other computer's article back"

  # 5. CURRENT: the computer in the machine again; CLOSE: the board as it stood.
  press "$key_2" "$row_1"
  xdotool mousemove 1 1
  sleep 0.3
  shot 8-current
  same_glass 2-article 8-current || fail "CURRENT did not bring the machine's own article back"
  press "$key_4" "$row_2"
  wait_for_board "$out/9-closed.png"
  [[ $(box_of 9-closed "$GLASS") == 0x0* ]] || fail "CLOSE left the museum on the screen"
  [[ "$board_side $board_left $board_top" == "$start_board" ]] || fail "the board did not go back to its place"

  close_console
  exit
fi
INSIDE_XVFB=1 timeout 240 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
tail -1 "$log" | grep -q 'main loop ended, exiting' || fail "unexpected last log line"
echo "HISTORY opened the article of glasgow.bat's computer; MAKER, a family of the maker, SOURCES, BACK, CURRENT and CLOSE each did their part; screenshots in $out"
