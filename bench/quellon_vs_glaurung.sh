#!/usr/bin/env bash
# Fifty fast games of Quellon against Glaurung, every move checked by our rules library: an illegal
# move, a crash or a hang of either engine ends the match with its reason and a non-zero status.
# Quellon plays on a clock (time management), Glaurung too, on one thread like Quellon.
#
#   bench/quellon_vs_glaurung.sh [GAMES] [TIME_CONTROL]      defaults: 50 games, 5+0.05
#
# $JOBS games run at a time (default 1): no more than there are idle processors, since both engines
# play on a clock.
set -euo pipefail
cd "$(dirname "$0")/.."
GAMES=${1:-50}
TC=${2:-5+0.05}
BUILD=${BUILD:-build/release}
OUT=${OUT:-build/glaurung}
QUELLON=${QUELLON:-assets/engines/quellon/QuellonCpp}
JOBS=${JOBS:-1}
mkdir -p "$OUT"
rm -f "$OUT/games.pgn"
if ! "$BUILD/bin/kelmorathix-match" -engine cmd="$QUELLON" name=Quellon \
  -engine cmd=/usr/games/glaurung name=Glaurung option.Threads=1 \
  -each tc="$TC" -games "$GAMES" -concurrency "$JOBS" -repeat -openings file=bench/openings.pgn format=pgn \
  -pgnout "$OUT/games.pgn" | tee "$OUT/games.log"; then
  echo "QUELLON FAULT: see $OUT/games.log" >&2
  exit 1
fi
echo "Quellon: no illegal move, crash or hang in $GAMES games"
