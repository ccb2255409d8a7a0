#!/usr/bin/env bash
# Fifty fast games of Quellon against Glaurung, every move checked by our rules library: the count
# of illegal moves, crashes and hangs must be zero. Quellon plays on a clock (time management),
# Glaurung too, on one thread like Quellon.
#
#   bench/quellon_vs_glaurung.sh [GAMES] [TIME_CONTROL]      defaults: 50 games, 5+0.05
set -euo pipefail
cd "$(dirname "$0")/.."
GAMES=${1:-50}
TC=${2:-5+0.05}
BUILD=${BUILD:-build/release}
OUT=${OUT:-build/glaurung}
QUELLON=${QUELLON:-assets/engines/quellon/QuellonCpp}
mkdir -p "$OUT"
"$BUILD/bin/uci_match" --first "$QUELLON" --first-go clock --second /usr/games/glaurung --second-go clock \
  --second-option Threads=1 \
  --tc "$TC" --games "$GAMES" --openings bench/openings.txt --max-plies 400 --pgn "$OUT/games.pgn" \
  | tee "$OUT/games.log"
faults=$(sed -n 's/^FAULTS first \([0-9]*\) .*/\1/p' "$OUT/games.log")
if [[ $faults != 0 ]]; then
  echo "QUELLON FAULTS: $faults" >&2
  exit 1
fi
echo "Quellon: no illegal move, crash or hang in $GAMES games"
