#!/usr/bin/env bash
# The shell as a user meets it, from a fresh user data folder: the splash card comes up and a key
# ends it; then OPTIONS with a game on the board: SCHEME GREEN rebuilds the console in green (the
# shell's colour at the window's corner and the deck's colour against the palette) with the game as
# it was; BEEP LOUD, NOTATION FIGURINES and BOARD VIEW MAXIMIZED are chosen; after a restart all four
# are kept; ABOUT -> THE STORY OF TREVA opens the reading window and RETURN TO GAME closes it. Every
# scheme is then shot in both board views, each reached through OPTIONS at run time; closing shows the
# closing card in the scheme of the moment. Screenshots stay in the output folder.
# Usage: options_and_shell.sh <kelmorathix executable> <output folder>
set -euo pipefail
program=$1
out=$2
bin_dir=$(dirname "$program")
rm -rf "$out" && mkdir -p "$out"
export LOCALAPPDATA="$out/appdata"
settings="$LOCALAPPDATA/KELMORATHIX/engine_config.json"
mkdir -p "$LOCALAPPDATA/KELMORATHIX"
# Two people at the board, so that no engine move changes the game under the test; letters, so that
# choosing FIGURINES changes something.
printf '{"ui": {"play_mode": "Human vs Human", "notation": "LETTERS"}}' >"$settings"

shot() { import -window root "$out/$1.png"; }
fail() { echo "$*" >&2; exit 1; }
source "$(dirname "$0")/../support/e2e_board.sh"
source "$(dirname "$0")/../support/e2e_keys.sh"
source "$(dirname "$0")/../support/e2e_cards.sh"
source "$(dirname "$0")/../support/e2e_options.sh"

# BACKGROUND and DECK of each scheme.
declare -A BACKGROUND=([WALNUT]='#181411' [BLUE]='#101A28' [GREEN]='#111C17' [GRAPHITE]='#101112')
declare -A DECK=([WALNUT]='#312218' [BLUE]='#16283C' [GREEN]='#182D23' [GRAPHITE]='#1B1C1D')
declare -A BOARD_DARK=([WALNUT]='#A96F56' [BLUE]='#527B98' [GREEN]='#527B61' [GRAPHITE]='#737678')
# The radio buttons' lines in OPTIONS, top to bottom: SCHEME (4), PIECES (3 + 2), MOVE INDICATOR,
# BOARD LEDS, MODE, BEEP (4), NOTATION, BOARD VIEW.
SCHEME_LINE=1 BEEP_LINE=7 NOTATION_LINE=8 VIEW_LINE=9

if [[ ${INSIDE_XVFB:-} == 1 ]]; then
  press() { xdotool mousemove "$1" "$2" click 1; sleep 0.6; }
  # start_console SHOT [SPLASH]: starts the program and waits for its board; with SPLASH, first
  # checks the splash card into that screenshot.
  start_console() {
    "$program" &
    pid=$!
    xdotool search --sync --onlyvisible --name '^KELMORATHIX 3100$' >/dev/null
    [[ -n ${2:-} ]] && expect_splash_card "$out/$2.png"
    wait_for_board "$out/$1.png"
  }
  # is_scheme SHOT SCHEME: the shell's corner in the scheme's BACKGROUND, the board's dark squares in
  # its BOARD_DARK (give or take the wood's grain) and, in the STANDARD view, the deck in its DECK.
  is_scheme() {
    local id w h x y corner count
    id=$(xdotool search --onlyvisible --name '^KELMORATHIX 3100$' | head -1)
    read -r w h x y < <(xdotool getwindowgeometry --shell "$id" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print w, h, x, y}')
    corner="#$(pixel "$1" $((x + 4)) $((y + 4)))"
    [[ ${corner^^} == "${BACKGROUND[$2]}" ]] || fail "$1: the shell's corner is $corner, not $2's ${BACKGROUND[$2]}"
    count=$(colour_pixels "$1" "${w}x${h}+${x}+${y}" "${BOARD_DARK[$2]}" 6%)
    ((count > 20000)) || fail "$1: only $count pixels of $2's dark squares ${BOARD_DARK[$2]}"
    if ! grep -q '"board_view": "MAXIMIZED"' "$settings"; then
      count=$(colour_pixels "$1" "${w}x${h}+${x}+${y}" "${DECK[$2]}" 0%)
      ((count > 2000)) || fail "$1: only $count pixels of $2's deck colour ${DECK[$2]}"
    fi
  }
  colour_pixels() {  # SHOT BOX COLOUR FUZZ
    convert "$out/$1.png" -crop "$2" +repage -fuzz "$4" -fill white -opaque "$3" -fill black +opaque white \
      -format '%[fx:round(mean*w*h)]' info:
  }
  click_square() {
    local file=${1:0:1} rank=${1:1:1} side=$((board_side / 8))
    press $((board_left + ($(printf '%d' "'$file") - 97) * side + side / 2)) $((board_top + (8 - rank) * side + side / 2))
  }

  # 1. A game on the board: 1. e4.
  start_console start splash
  click_square e2
  click_square e4
  shot game
  (($(light_pixels game e4) < 80)) || fail "no pawn on e4 after the move"

  # 2. OPTIONS -> SCHEME GREEN: the dialog closes, the console is built anew in green and the dialog
  # opens again; the pawn still stands on e4 and e2 is empty.
  press_options options
  radio $SCHEME_LINE 3 options-dialog
  scheme_in_use=GREEN
  window_box OPTIONS >/dev/null
  close_dialog
  wait_for_board "$out/green.png"
  is_scheme green GREEN
  (($(light_pixels green e4) < 80)) || fail "the game was lost: no pawn on e4 in green"
  (($(light_pixels green e2) > 80)) || fail "the game was lost: e2 is not empty in green"

  # 3. BEEP LOUD, NOTATION FIGURINES, BOARD VIEW MAXIMIZED.
  press_options options-green
  radio $BEEP_LINE 4 beep-loud
  radio $NOTATION_LINE 1 figurines
  radio $VIEW_LINE 2 maximized-dialog
  window_box OPTIONS >/dev/null
  close_dialog
  wait_for_board "$out/maximized.png"
  is_scheme maximized GREEN
  (($(light_pixels maximized e4) < 80)) || fail "the game was lost in the MAXIMIZED view"
  for kept in '"scheme": "GREEN"' '"beep_level": "LOUD"' '"notation": "FIGURINES"' '"board_view": "MAXIMIZED"'; do
    grep -q "$kept" "$settings" || fail "not saved: $kept"
  done

  # 4. A restart keeps all of it.
  close_console
  start_console restarted
  is_scheme restarted GREEN
  grep -q '"notation": "FIGURINES"' "$settings" && grep -q '"beep_level": "LOUD"' "$settings" || fail "settings lost on restart"

  # 5. ABOUT -> THE STORY OF TREVA -> RETURN TO GAME.
  press_options options-restarted
  dialog_keys OPTIONS options-keys
  # E-BOARD comes first where the electronic-board package stands beside the program.
  about_key=0
  [[ -e $bin_dir/libortle.so ]] && about_key=1
  press "${keys[$about_key]}" "$keys_y"
  dialog_keys "ABOUT KELMORATHIX 3100" about
  press "${keys[0]}" "$keys_y"
  dialog_keys "INSIDE KELMORATHIX 3100" story
  press "${keys[0]}" "$keys_y"
  sleep 0.5
  xdotool search --onlyvisible --name '^INSIDE KELMORATHIX 3100$' >/dev/null && fail "RETURN TO GAME left the story open"
  shot returned

  # 6. Every scheme in both views, each reached through OPTIONS.
  for view in MAXIMIZED STANDARD; do
    view_n=1
    [[ $view == MAXIMIZED ]] && view_n=2
    press_options "pick-$view"
    radio $VIEW_LINE $view_n "pick-$view-dialog"
    window_box OPTIONS >/dev/null
    n=0
    for scheme in WALNUT BLUE GREEN GRAPHITE; do
      n=$((n + 1))
      radio $SCHEME_LINE $n "pick-$view-$scheme"
      scheme_in_use=$scheme
      window_box OPTIONS >/dev/null
      close_dialog
      wait_for_board "$out/console-$view-$scheme.png"
      is_scheme "console-$view-$scheme" "$scheme"
      [[ $scheme == GRAPHITE ]] || press_options "options-$view-$scheme"
    done
  done
  # 7. Closing shows its card, in the scheme's colours.
  expect_closing_card "$out/closing.png" "#262829" "#6A6D6F"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "program did not end after its closing card"
  wait "$pid"
  tail -1 "$LOCALAPPDATA/KELMORATHIX/kelmorathix.log" | grep -q 'main loop ended, exiting' || fail "unexpected last log line"
  exit
fi
INSIDE_XVFB=1 timeout 280 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
echo "options, restart and the story of TREVA; every scheme in both views: screenshots in $out"
