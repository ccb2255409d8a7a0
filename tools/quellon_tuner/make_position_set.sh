#!/usr/bin/env bash
# The tuner's position set: Quellon at fixed depths of 8 to 10 against itself and the distribution's
# engines at about its strength, then the quiet positions of those games labelled by their results.
# Each pairing opens from its own slice of Scid's opening lines (bench/scid_openings.sh), each
# opening played with both colours; the slices end before number 4001, where bench/quellon_versus.sh
# starts. Fixed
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

# Quellon's depth, the opponent ("quellon" or a program in /usr/games), its depth, the games and the
# number of the pairing's first opening. The opponents' depths were chosen by short matches so that
# both sides score about evenly: a game's result labels all its positions, and a pairing that one
# side dominates labels them by who plays which colour rather than by what stands on the board.
# (Quellon at depth 8 scored 17 % against depth 9, Ethereal at depth 7 2 % against Quellon at 9.)
# Glaurung is left out: at depth 8 it takes ten times as long as the others.
PAIRINGS=(
  "9 stockfish 7 600 601" "9 toga2 8 600 1201" "10 toga2 9 400 1501"
  "9 quellon 9 800 1701" "9 ethereal-chess 10 600 2101"
)
# Held out of the tuning set, to judge the tuned weights on games the tuner never saw.
VALIDATION=(quellon_d10_vs_toga2_d9)

for tool in "$MATCH" "$QUELLON"; do
  [[ -x $tool ]] || { echo "missing $tool: build first" >&2; exit 1; }
done
mkdir -p "$OUT"

for pairing in "${PAIRINGS[@]}"; do
  read -r depth opponent opponent_depth games first_opening <<<"$pairing"
  if [[ $opponent == quellon ]]; then
    other=(-engine cmd="$QUELLON" name="Quellon_opponent_d$opponent_depth" depth="$opponent_depth")
  else
    other=(-engine cmd="/usr/games/$opponent" name="${opponent}_d$opponent_depth" depth="$opponent_depth")
  fi
  name="quellon_d${depth}_vs_${opponent}_d${opponent_depth}"
  openings="$OUT/$name.openings.pgn"
  ECO=$ECO bench/scid_openings.sh "$first_opening" $((games / 2)) >"$openings"
  (($(grep -c '^\[Event' "$openings") == games / 2)) || { echo "not enough openings for $name" >&2; exit 1; }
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
