# Sourced by the whole-program tests: finds the console's board on the screen, compares screenshots
# and closes the console as a user would.
#
# differs A B BOX: how many pixels differ between the screenshots $out/A.png and $out/B.png inside a
# box "WxH+X+Y" ($out is the calling test's output folder).
differs() {
  convert "$out/$1.png" "$out/$2.png" -compose difference -composite -crop "$3" +repage -colorspace Gray \
    -threshold 8% -format '%[fx:round(mean*w*h)]' info:
}

# skip_splash: ends the splash card the console starts with, as a user does: a key press (Shift, which
# no key of the console takes) on the program's window.
skip_splash() {
  local id
  id=$(timeout 30 xdotool search --sync --onlyvisible --name '^KELMORATHIX 3100$' | head -1) || return 0
  xdotool windowfocus "$id" 2>/dev/null || true
  xdotool key shift
}

# wait_for_board SHOT: ends the splash while no board shows, then takes screenshots into SHOT until the board's light squares stand at the same
# place in two shots in a row (a busy machine draws and lays out the console late), at most 30 s;
# then sets board_side, board_left and board_top. Fails with a message when no board appears.
wait_for_board() {
  local shot=$1 box previous=""
  for _ in $(seq 60); do
    import -window root "$shot"
    box=$(convert "$shot" -fuzz 1% -fill black +opaque '#E8D8C2' -fill white -opaque '#E8D8C2' -format '%@' info: 2>/dev/null)
    read -r board_side _ board_left board_top < <(echo "$box" | tr 'x+' '  ')
    if ((board_side > 100)) && [[ $box == "$previous" ]]; then return 0; fi
    ((board_side > 100)) || skip_splash
    previous=$box
    sleep 0.5
  done
  echo "no board found on the screen (box $box)" >&2
  return 1
}

# close_console: closes the window of the console started as $pid (the program's folder is
# $bin_dir) and fails when the program has not ended within 10 s.
close_console() {
  "$bin_dir/x_close_window" "KELMORATHIX 3100"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "program did not end after its window was closed"
  wait "$pid"
}

# light_pixels SHOT SQUARE: how many of a hundred pixels in the middle of the square (e.g. e4) on
# $out/SHOT.png are the board's light colour; a piece there leaves few. Needs wait_for_board first.
light_pixels() {
  local file=${2:0:1} rank=${2:1:1} side=$((board_side / 8)) col row
  col=$(($(printf '%d' "'$file") - 97))
  row=$((8 - rank))
  convert "$out/$1.png" -crop "$((side / 2))x$((side / 2))+$((board_left + col * side + side / 4))+$((board_top + row * side + side / 4))" +repage \
    -fuzz 10% -fill white -opaque '#E8D8C2' -fill black +opaque white -format '%[fx:round(mean*100)]' info:
}
