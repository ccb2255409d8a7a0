#!/usr/bin/env bash
# Losses on time at a very short clock: Stockfish against itself through kelmorathix-match, one
# thread and a small hash each. Prints the rate of games lost on time beside the figure fastchess
# publishes for itself (0.05 % at 0.2+0.002), and the runner's overhead per move.
#
#   bench/time_losses.sh [GAMES] [TIME_CONTROL] [CONCURRENCY]      defaults: 500 games, 1+0.01, 1
set -euo pipefail
cd "$(dirname "$0")/.."
GAMES=${1:-500}
TC=${2:-1+0.01}
CONCURRENCY=${3:-1}
BUILD=${BUILD:-build/release}
OUT=${OUT:-build/time_losses}
STOCKFISH=${STOCKFISH:-/usr/games/stockfish}
mkdir -p "$OUT"
rm -f "$OUT/games.pgn"
engine() { echo -engine cmd="$STOCKFISH" name="$1" option.Threads=1 option.Hash=16; }
# shellcheck disable=SC2046
"$BUILD/bin/kelmorathix-match" $(engine Stockfish-1) $(engine Stockfish-2) \
  -each tc="$TC" -games "$GAMES" -concurrency "$CONCURRENCY" -repeat \
  -openings file=bench/openings.pgn format=pgn -pgnout "$OUT/games.pgn" | tee "$OUT/run.log"
awk -v games="$GAMES" '/lost on time/ {
    for (i = 1; i <= NF; i++) if ($i == "lost") losses = $(i - 1)
  } END {
    printf "Lost on time: %d of %d games (%.2f %%); fastchess publishes 0.05 %% at 0.2+0.002\n", losses, games, 100 * losses / games
  }' "$OUT/run.log"
