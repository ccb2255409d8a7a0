#!/usr/bin/env bash
# The tuner's position set: Quellon at low fixed depths against itself and the distribution's
# engines, every pairing over bench/openings.pgn with colours repeated, then the quiet positions of
# those games labelled by their results. Fixed depths on one thread make the games the same on
# every run with the same engines, so the set can be made again instead of being kept.
#
#   tools/quellon_tuner/make_position_set.sh          games and positions into $OUT
#
# $OUT (default build/quellon_positions) receives one PGN per pairing, positions.epd to tune on and
# validation.epd, the positions of the VALIDATION pairings' games, to judge the tuned weights on
# games the tuner never saw. A pairing whose PGN is complete is not played again. Needs $BUILD (default build/release) with
# kelmorathix-match and quellon_tuner, and Quellon at $QUELLON.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${BUILD:-build/release}
OUT=${OUT:-build/quellon_positions}
QUELLON=${QUELLON:-assets/engines/quellon/QuellonCpp}
MATCH=$BUILD/bin/kelmorathix-match
TUNER=$BUILD/bin/quellon_tuner
GAMES_PER_PAIRING=60  # each opening of bench/openings.pgn once with either colour
# Short games: a decided position is labelled by its result anyway.
ADJUDICATION=(-resign movecount=4 score=800 -draw movenumber=60 movecount=8 score=10)

# Quellon's depth, the opponent ("quellon" or a program in /usr/games) and its depth.
PAIRINGS=(
  "3 quellon 5" "4 quellon 5" "4 quellon 6" "5 quellon 6"
  "4 stockfish 3" "4 stockfish 5" "5 stockfish 5" "6 stockfish 5"
  "4 ethereal-chess 3" "5 ethereal-chess 4" "6 ethereal-chess 5"
  "4 toga2 4" "5 toga2 5" "6 toga2 5"
  "4 glaurung 4" "5 glaurung 5" "6 glaurung 6"
)
# Held out of the tuning set: one pairing each against Quellon itself, Stockfish and Glaurung.
VALIDATION=(quellon_d5_vs_quellon_d6 quellon_d5_vs_stockfish_d5 quellon_d5_vs_glaurung_d5)

for tool in "$MATCH" "$QUELLON"; do
  [[ -x $tool ]] || { echo "missing $tool: build first" >&2; exit 1; }
done
mkdir -p "$OUT"
for pairing in "${PAIRINGS[@]}"; do
  read -r depth opponent opponent_depth <<<"$pairing"
  if [[ $opponent == quellon ]]; then
    other=(-engine cmd="$QUELLON" name="Quellon_d$opponent_depth" depth="$opponent_depth")
  else
    other=(-engine cmd="/usr/games/$opponent" name="${opponent}_d$opponent_depth" depth="$opponent_depth")
  fi
  pgn="$OUT/quellon_d${depth}_vs_${opponent}_d${opponent_depth}.pgn"
  echo "== Quellon depth $depth vs $opponent depth $opponent_depth"
  "$MATCH" -engine cmd="$QUELLON" name="Quellon_d$depth" depth="$depth" "${other[@]}" -each depth="$depth" \
    -repeat -games "$GAMES_PER_PAIRING" -openings file=bench/openings.pgn format=pgn "${ADJUDICATION[@]}" \
    -recover -resume -pgnout "$pgn" | tail -1
done
[[ -x $TUNER ]] || { echo "missing $TUNER: build first" >&2; exit 1; }
training=() validation=()
for pgn in "$OUT"/quellon_d*.pgn; do
  name=$(basename "$pgn" .pgn)
  if [[ " ${VALIDATION[*]} " == *" $name "* ]]; then validation+=("$pgn"); else training+=("$pgn"); fi
done
"$TUNER" extract "${training[@]}" >"$OUT/positions.epd"
"$TUNER" extract "${validation[@]}" >"$OUT/validation.epd"
echo "$(wc -l <"$OUT/positions.epd") positions in $OUT/positions.epd, $(wc -l <"$OUT/validation.epd") in validation.epd"
