# Sourced by the whole-program tests that watch the console power up and down: checks the splash card
# and the closing card against their design colours at known points of the card. The caller defines
# fail MESSAGE.
#
# count SHOT COLOUR BOX: pixels of about COLOUR inside BOX "WxH+X+Y".
count() {
  convert "$1" -crop "$3" +repage -fuzz 4% -fill white -opaque "$2" -fill black +opaque white \
    -format '%[fx:round(mean*w*h)]' info:
}
# colour SHOT X Y: the pixel's colour as #RRGGBB.
colour() { convert "$1" -format "%[hex:u.p{$2,$3}]" info: | cut -c1-6 | sed 's/^/#/'; }

# card_origin: the card's canvas inside the console window's bezel, into wx, wy (the window's corner)
# and cx, cy.
card_origin() {
  local id
  id=$(xdotool search --onlyvisible --name '^KELMORATHIX 3100$' | head -1)
  eval "$(xdotool getwindowgeometry --shell "$id")"
  wx=$X wy=$Y
  cx=$((wx + 48)) cy=$((wy + 42))
}

# expect_splash_card SHOT: screenshots into SHOT until the card's check lines are all up (a busy
# machine may take longer than their 1.12 s), then checks the card.
expect_splash_card() {
  local shot=$1
  card_origin
  for _ in $(seq 20); do
    sleep 0.5
    import -window root "$shot"
    (($(count "$shot" '#E7D2A2' "60x14+$((cx + 24))+$((cy + 265))") > 30)) && break
  done
  [[ $(colour "$shot" $((wx + 5)) $((wy + 5))) == "#4A2E1D" ]] || fail "splash: no walnut bezel at the corner"
  [[ $(colour "$shot" $((cx + 300)) $((cy + 33))) == "#A27449" ]] || fail "splash: no bronze rule at y 34"
  (($(count "$shot" '#E6C784' "420x46+$((cx + 24))+$((cy + 60))") > 200)) || fail "splash: no title"
  (($(count "$shot" '#FF6658' "320x20+$((cx + 28))+$((cy + 106))") > 40)) || fail "splash: no red subtitle"
  (($(count "$shot" '#B39462' "300x16+$((cx + 24))+$((cy + 146))") > 40)) || fail "splash: no model line"
  (($(count "$shot" '#D3A447' "200x20+$((cx + 24))+$((cy + 184))") > 40)) || fail "splash: no SYSTEM CHECK"
  # Four check lines, the last one READY at 218 + 3 x 18.
  (($(count "$shot" '#E7D2A2' "60x14+$((cx + 24))+$((cy + 265))") > 30)) || fail "splash: READY not shown"
  (($(count "$shot" '#E7D2A2' "300x70+$((cx + 24))+$((cy + 210))") > 400)) || fail "splash: check lines missing"
  # The board leans in from x = 400 at the card's top: left of it the card, on it anything but.
  [[ $(colour "$shot" $((cx + 380)) $((cy + 120))) == "#4A2E1D" ]] || fail "splash: the card is not plain left of the board"
  [[ $(colour "$shot" $((cx + 640)) $((cy + 300))) != "#4A2E1D" ]] || fail "splash: no board"
}

# expect_closing_card SHOT [BEZEL BRONZE]: asks the console's window to close, screenshots into SHOT
# until the card's closing line is up, then checks the card. The card takes the scheme's bezel and
# bronze (WALNUT's by default); its lettering is the same in every scheme.
expect_closing_card() {
  local shot=$1 bezel=${2:-#4A2E1D} bronze=${3:-#A27449}
  card_origin
  "$bin_dir/x_close_window" "KELMORATHIX 3100"
  # The card stays 2 s; its heading comes at once, its lines at 250, 500 and 750 ms.
  for _ in $(seq 8); do
    sleep 0.2
    import -window root "$shot"
    (($(count "$shot" '#E7D2A2' "300x14+$((cx + 24))+$((cy + 211))") > 30)) && break
  done
  [[ $(colour "$shot" $((wx + 5)) $((wy + 5))) == "$bezel" ]] || fail "closing: no bezel of the scheme"
  [[ $(colour "$shot" $((cx + 300)) $((cy + 33))) == "$bronze" ]] || fail "closing: no bronze rule"
  (($(count "$shot" '#D3A447' "220x20+$((cx + 24))+$((cy + 184))") > 40)) || fail "closing: no SYSTEM SHUTDOWN"
  (($(count "$shot" '#E7D2A2' "300x14+$((cx + 24))+$((cy + 211))") > 30)) || fail "closing: no closing line"
}
