#!/usr/bin/env bash
# A soak of the match runner through kelmorathix-match: Quellon against Glaurung at a fast clock,
# several games at a time. Prints games per minute, losses on time, the runner's overhead per move,
# and whether pgn-extract reads the PGN file without complaint; fails on an engine fault.
#
#   bench/match_soak.sh [GAMES] [TIME_CONTROL] [CONCURRENCY]      defaults: 1000 games, 2+0.02, 2
set -euo pipefail
cd "$(dirname "$0")/.."
GAMES=${1:-1000}
TC=${2:-2+0.02}
CONCURRENCY=${3:-2}
BUILD=${BUILD:-build/release}
OUT=${OUT:-build/soak}
QUELLON=${QUELLON:-assets/engines/quellon/QuellonCpp}
PGN_EXTRACT=${PGN_EXTRACT:-/usr/games/pgn-extract}
mkdir -p "$OUT"
rm -f "$OUT/soak.pgn"
status=0
"$BUILD/bin/kelmorathix-match" -engine cmd="$QUELLON" name=Quellon \
  -engine cmd=/usr/games/glaurung name=Glaurung option.Threads=1 \
  -each tc="$TC" -games "$GAMES" -concurrency "$CONCURRENCY" -repeat \
  -openings file=bench/openings.pgn format=pgn -pgnout "$OUT/soak.pgn" | tee "$OUT/soak.log" || status=$?
if [[ -x $PGN_EXTRACT ]]; then
  if complaints=$("$PGN_EXTRACT" -s -r "$OUT/soak.pgn" 2>&1) && [[ -z $complaints ]]; then
    echo "pgn-extract: $(grep -c '^\[Event ' "$OUT/soak.pgn") games read without complaint"
  else
    echo "pgn-extract complains: $complaints" >&2
    status=1
  fi
fi
exit $status
