#!/usr/bin/env bash
# The tuner's position set: Quellon at fixed depths of 8 to 10 against itself and the distribution's
# engines at about its strength, then the quiet positions of those games labelled by their results.
# Each pairing opens from its own slice of Scid's opening lines (bench/scid_openings.sh), each
# opening played with both colours; bench/quellon_versus.sh plays lines from number 4001 on. Fixed
# depths make the games the same on every run with the same engines, so the set can be made again
# instead of being kept.
#
#   tools/quellon_tuner/make_position_set.sh          games and positions into $OUT
#
# $OUT (default build/quellon_positions) receives one PGN of openings and one of games per pairing,
# positions.epd to tune on and validation.epd, the positions of the VALIDATION pairings' games, to
# judge the tuned weights on games the tuner never saw. A pairing whose PGN is complete is not played again.
# $JOBS games run at a time (default 2; one processor each). Needs $BUILD (default build/release)
# with kelmorathix-match and quellon_tuner, Quellon at $QUELLON and $ECO (Debian's scid-data).
# Low-depth games made a set whose tuned weights lost: their results say more about the blunders
# of shallow searches than about the positions.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${BUILD:-build/release}
OUT=${OUT:-build/quellon_positions}
QUELLON=${QUELLON:-assets/engines/quellon/QuellonCpp}
ECO=${ECO:-/usr/share/scid/data/scid.eco}
JOBS=${JOBS:-2}
MATCH=$BUILD/bin/kelmorathix-match
TUNER=$BUILD/bin/quellon_tuner
# Short games: a decided position is labelled by its result anyway.
ADJUDICATION=(-resign movecount=4 score=800 -draw movenumber=60 movecount=8 score=10)

# Quellon's depth, the opponent ("quellon" or a program in /usr/games), its depth and the games.
# The opponents' depths were chosen by short matches to score about evenly against Quellon.
PAIRINGS=(
  "8 quellon 9 800" "9 quellon 10 400"
  "9 stockfish 7 600" "9 ethereal-chess 7 600" "9 toga2 8 600" "10 toga2 9 400"
  "9 glaurung 8 300"
)
# Held out of the tuning set: one pairing against Quellon itself and one against another engine.
VALIDATION=(quellon_d9_vs_quellon_d10 quellon_d10_vs_toga2_d9)

for tool in "$MATCH" "$QUELLON"; do
  [[ -x $tool ]] || { echo "missing $tool: build first" >&2; exit 1; }
done
mkdir -p "$OUT"

first_opening=1
for pairing in "${PAIRINGS[@]}"; do
  read -r depth opponent opponent_depth games <<<"$pairing"
  if [[ $opponent == quellon ]]; then
    other=(-engine cmd="$QUELLON" name="Quellon_d$opponent_depth" depth="$opponent_depth")
  else
    other=(-engine cmd="/usr/games/$opponent" name="${opponent}_d$opponent_depth" depth="$opponent_depth")
  fi
  name="quellon_d${depth}_vs_${opponent}_d${opponent_depth}"
  openings="$OUT/$name.openings.pgn"
  ECO=$ECO bench/scid_openings.sh "$first_opening" $((games / 2)) >"$openings"
  (($(grep -c '^\[Event' "$openings") == games / 2)) || { echo "not enough openings for $name" >&2; exit 1; }
  first_opening=$((first_opening + games / 2))
  echo "== Quellon depth $depth vs $opponent depth $opponent_depth, $games games"
  "$MATCH" -engine cmd="$QUELLON" name="Quellon_d$depth" depth="$depth" "${other[@]}" -each depth="$depth" \
    -repeat -games "$games" -openings file="$openings" format=pgn -concurrency "$JOBS" "${ADJUDICATION[@]}" \
    -recover -resume -pgnout "$OUT/$name.pgn" | tail -1
done
[[ -x $TUNER ]] || { echo "missing $TUNER: build first" >&2; exit 1; }
training=() validation=()
for pgn in "$OUT"/quellon_d*_d[0-9]*.pgn; do
  [[ $pgn == *.openings.pgn ]] && continue
  name=$(basename "$pgn" .pgn)
  if [[ " ${VALIDATION[*]} " == *" $name "* ]]; then validation+=("$pgn"); else training+=("$pgn"); fi
done
"$TUNER" extract "${training[@]}" >"$OUT/positions.epd"
"$TUNER" extract "${validation[@]}" >"$OUT/validation.epd"
echo "$(wc -l <"$OUT/positions.epd") positions in $OUT/positions.epd, $(wc -l <"$OUT/validation.epd") in validation.epd"
