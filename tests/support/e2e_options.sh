# Sourced by the whole-program tests that work OPTIONS: finding a window's box, pressing the deck's
# OPTIONS key, a radio button of the dialog by its line, and the keys along a dialog's bottom. The
# caller defines $out, $settings, press X Y, shot NAME and fail MESSAGE, sources e2e_keys.sh, and
# sets scheme_in_use when it changes the scheme.

# BEZEL: the inside of the radio buttons' round indicators, the only patches of it in OPTIONS.
declare -A BEZEL=([WALNUT]='#4A2E1D' [BLUE]='#183650' [GREEN]='#1D3D2D' [GRAPHITE]='#262829')
scheme_in_use=WALNUT

window_box() {  # the box "W H X Y" of the visible window titled $1, waiting for it up to 15 s
  local id
  id=$(timeout 15 xdotool search --sync --onlyvisible --name "^$1\$" | head -1) || fail "no $1 window opened"
  sleep 0.6
  xdotool getwindowgeometry --shell "$id" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print w, h, x, y}'
}
pixel() { convert "$out/$1.png" -format "%[hex:p{$2,$3}]" info:; }
# The OPTIONS key: the deck's last key. The STANDARD view's deck ends with it in its lowest row of
# keys; the MAXIMIZED view's keypad has HISTORY and OPTIONS in its last row, beside the logo.
press_options() {
  local console_id w h x y row found
  console_id=$(xdotool search --onlyvisible --name '^KELMORATHIX 3100$' | head -1)
  read -r w h x y < <(xdotool getwindowgeometry --shell "$console_id" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print w, h, x, y}')
  shot "$1"
  for row in $(seq $((y + h - 12)) -6 $((y + h / 2))); do
    mapfile -t found < <(keys_along "$out/$1.png" "$x" "$row" "$w")
    if grep -q '"board_view": "MAXIMIZED"' "$settings"; then
      ((${#found[@]} >= 3)) && { press "${found[1]}" "$row"; return; }
    else
      ((${#found[@]} >= 3)) && { press "${found[-1]}" "$row"; return; }
    fi
  done
  fail "no deck keys found on $1"
}
# radio LINE N SHOT: presses the Nth radio button of line LINE in the OPTIONS dialog, found by the
# inside of its round indicator.
radio() {
  local line=$1 n=$2 name=$3 w h x y target
  read -r w h x y < <(window_box OPTIONS)
  shot "$name"
  target=$(convert "$out/$name.png" -crop "${w}x${h}+${x}+${y}" +repage -fuzz 3% -fill white -opaque "${BEZEL[$scheme_in_use]}" \
    -fill black +opaque white -define connected-components:verbose=true -connected-components 8 null: |
    awk -v ox="$x" -v oy="$y" '$NF ~ /gray\(255\)|#FFFFFF|srgb\(255,255,255\)/ {
        split($2, g, /[x+]/); if (g[1] >= 6 && g[1] <= 14 && g[2] >= 6 && g[2] <= 14) print ox + g[3] + int(g[1] / 2), oy + g[4] + int(g[2] / 2) }' |
    sort -n -k2 -k1 | awk -v want_line="$line" -v want_n="$n" '
        { if (NR == 1 || $2 - last_y > 5) { lines++; n = 0 } last_y = $2; n++
          if (lines == want_line && n == want_n) print $1, $2 }')
  [[ -n $target ]] || fail "no radio button $n in line $line of OPTIONS on $name"
  press $target
}
close_dialog() { xdotool key Escape; sleep 0.6; }
# dialog_keys TITLE SHOT: the keys along the bottom of the window titled TITLE: their centres' x in
# `keys`, their row in `keys_y`.
dialog_keys() {
  local w h x y row
  read -r w h x y < <(window_box "$1")
  shot "$2"
  for row in $(seq $((y + h - 6)) -3 $((y + h - 90))); do
    mapfile -t keys < <(keys_along "$out/$2.png" "$x" "$row" "$w")
    if ((${#keys[@]} >= 1)); then
      keys_y=$row
      return
    fi
  done
  fail "no keys at the bottom of $1"
}
