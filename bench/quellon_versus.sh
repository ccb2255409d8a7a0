#!/usr/bin/env bash
# Two builds of Quellon against each other at one fixed depth: a change judged by games. Each
# opening (Scid's lines from number 4001, past those the tuner's games use) is played with both
# colours. Prints the match's score and Elo difference for CANDIDATE, and any fault.
#
#   bench/quellon_versus.sh CANDIDATE BASELINE DEPTH [GAMES]      default 400 games
#
# $JOBS games run at a time (default 2; one processor each); games go to $OUT (build/versus).
set -euo pipefail
cd "$(dirname "$0")/.."
CANDIDATE=$1
BASELINE=$2
DEPTH=$3
GAMES=${4:-400}
BUILD=${BUILD:-build/release}
OUT=${OUT:-build/versus}
JOBS=${JOBS:-2}
MATCH=$BUILD/bin/kelmorathix-match
ADJUDICATION=(-resign movecount=5 score=1000 -draw movenumber=150 movecount=10 score=30)
for tool in "$CANDIDATE" "$BASELINE" "$MATCH"; do
  [[ -x $tool ]] || { echo "missing $tool" >&2; exit 1; }
done
mkdir -p "$OUT"
bench/scid_openings.sh 4001 $(((GAMES + 1) / 2)) >"$OUT/openings.pgn"
rm -f "$OUT/games.pgn"
"$MATCH" -engine cmd="$CANDIDATE" name=Candidate -engine cmd="$BASELINE" name=Baseline -each depth="$DEPTH" \
  -repeat -games "$GAMES" -openings file="$OUT/openings.pgn" format=pgn -concurrency "$JOBS" "${ADJUDICATION[@]}" \
  -recover -pgnout "$OUT/games.pgn" >"$OUT/games.log"
grep -E '^(Score of|Elo difference)' "$OUT/games.log" | tail -n 2
echo "Faults: $(grep -c '^Error in game' "$OUT/games.log" || true)"
