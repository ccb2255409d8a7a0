#!/usr/bin/env bash
# PGN reading with every move checked: our reader beside pgn-extract on the same file of engine games.
# The corpus (GAMES quick Stockfish games after a few random moves, written by our PGN writer) is made
# once and kept in the build folder; it is read REPEAT times over in one file, so that start-up does
# not dominate. Both readers must accept every game. Figures are games per second of CPU time (user +
# system, best of RUNS), wall-clock beside them.
# Usage: bench/pgn_read_vs_pgn_extract.sh   (KX_BUILD, GAMES=200, REPEAT=50, RUNS=3, PGN_EXTRACT)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${KX_BUILD:-build/release}
GAMES=${GAMES:-200}
REPEAT=${REPEAT:-50}
RUNS=${RUNS:-3}
PGN_EXTRACT=${PGN_EXTRACT:-/usr/games/pgn-extract}
[[ -f $BUILD/build.ninja ]] || cmake -S . -B "$BUILD" -G Ninja >/dev/null
cmake --build "$BUILD" --target kx_pgn_read kx_pgn_corpus >/dev/null

WORK=$BUILD/bench-pgn
mkdir -p "$WORK"
CORPUS=$WORK/corpus-$GAMES.pgn
if [[ ! -s $CORPUS ]]; then
    echo "generating $GAMES engine games into $CORPUS ..." >&2
    "$BUILD/bin/kx_pgn_corpus" --out "$CORPUS.part" --games "$GAMES" --nodes 1000 --seed 7
    mv "$CORPUS.part.uci" "$CORPUS.uci"
    mv "$CORPUS.part" "$CORPUS"
fi
BIG=$WORK/corpus-$GAMES-x$REPEAT.pgn
for ((i = 0; i < REPEAT; i++)); do cat "$CORPUS"; done >"$BIG"
TOTAL=$((GAMES * REPEAT))

# Both must accept every game.
"$BUILD/bin/kx_pgn_read" "$BIG" >"$WORK/ours.txt"
grep -qx "games $TOTAL" "$WORK/ours.txt" && grep -qx "bad 0" "$WORK/ours.txt" || {
    echo "our reader did not accept every game:" >&2
    cat "$WORK/ours.txt" >&2
    exit 1
}
"$PGN_EXTRACT" -s -o "$WORK/extracted.pgn" -l "$WORK/pgn-extract.log" "$BIG" 2>/dev/null
extracted=$(grep -c '^\[Event ' "$WORK/extracted.pgn" || true)
if [[ -s $WORK/pgn-extract.log || $extracted != "$TOTAL" ]]; then
    echo "pgn-extract did not accept every game ($extracted of $TOTAL); see $WORK/pgn-extract.log" >&2
    exit 1
fi

# best_of CMD...: sets BEST_CPU and BEST_WALL to the fastest of RUNS runs.
best_of() {
    local best_cpu="" best_wall="" t
    for ((i = 0; i < RUNS; i++)); do
        t=$( { TIMEFORMAT='%3U %3S %3R'; time "$@" >/dev/null 2>&1; } 2>&1 )
        read -r user sys wall <<<"$t"
        cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.3f", u + s }')
        if [[ -z $best_cpu ]] || awk -v a="$cpu" -v b="$best_cpu" 'BEGIN { exit !(a < b) }'; then best_cpu=$cpu; fi
        if [[ -z $best_wall ]] || awk -v a="$wall" -v b="$best_wall" 'BEGIN { exit !(a < b) }'; then best_wall=$wall; fi
    done
    BEST_CPU=$best_cpu
    BEST_WALL=$best_wall
}

best_of "$BUILD/bin/kx_pgn_read" "$BIG"
our_cpu=$BEST_CPU our_wall=$BEST_WALL
best_of "$PGN_EXTRACT" -s -o /dev/null "$BIG"
pe_cpu=$BEST_CPU pe_wall=$BEST_WALL
plies=$(awk '/^moves/ { print $2 }' "$WORK/ours.txt")
awk -v g="$TOTAL" -v p="$plies" -v oc="$our_cpu" -v ow="$our_wall" -v pc="$pe_cpu" -v pw="$pe_wall" '
    function rate(t) { return t > 0 ? g / t : 0 }
    BEGIN {
        printf "%d games, %.1f plies each on average\n", g, p / g
        printf "%-12s %14s %14s\n", "reader", "games/s (cpu)", "games/s (wall)"
        printf "%-12s %14.0f %14.0f\n", "ours", rate(oc), rate(ow)
        printf "%-12s %14.0f %14.0f\n", "pgn-extract", rate(pc), rate(pw)
        cpu_ratio = rate(pc) > 0 ? rate(oc) / rate(pc) : 0
        wall_ratio = rate(pw) > 0 ? rate(ow) / rate(pw) : 0
        printf "ratio        %14.2f %14.2f\n", cpu_ratio, wall_ratio
    }'
