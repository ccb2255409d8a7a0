#!/usr/bin/env bash
# Perft speed of our rules library beside Stockfish's own "go perft", same positions, same run:
# the start position at depth 6 and Kiwipete at depth 5. Each program's start-up (for Stockfish the
# loading of its network) is measured on its own and subtracted; every figure is the best of RUNS.
# Times are CPU seconds (user + system) of the process, which a busy machine disturbs least; the
# wall-clock figures are printed beside them.
# Usage: bench/perft_vs_stockfish.sh   (KX_BUILD=build dir, STOCKFISH=engine path, RUNS=n)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${KX_BUILD:-build/release}
STOCKFISH=${STOCKFISH:-/usr/games/stockfish}
RUNS=${RUNS:-3}
[[ -f $BUILD/build.ninja ]] || cmake -S . -B "$BUILD" -G Ninja >/dev/null
cmake --build "$BUILD" --target kx_perft >/dev/null
PERFT=$BUILD/bin/kx_perft

START="rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
KIWIPETE="r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"

# best_of CMD...: runs the command RUNS times; sets BEST_CPU and BEST_WALL to the fastest run's
# times and OUT to the command's output of the last run.
best_of() {
    local best_cpu="" best_wall="" t
    for ((i = 0; i < RUNS; i++)); do
        t=$( { TIMEFORMAT='%3U %3S %3R'; time "$@" >"$OUT_FILE" 2>/dev/null; } 2>&1 )
        read -r user sys wall <<<"$t"
        cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.3f", u + s }')
        if [[ -z $best_cpu ]] || awk -v a="$cpu" -v b="$best_cpu" 'BEGIN { exit !(a < b) }'; then best_cpu=$cpu; fi
        if [[ -z $best_wall ]] || awk -v a="$wall" -v b="$best_wall" 'BEGIN { exit !(a < b) }'; then best_wall=$wall; fi
    done
    OUT=$(cat "$OUT_FILE")
    BEST_CPU=$best_cpu
    BEST_WALL=$best_wall
}
OUT_FILE=$(mktemp)
trap 'rm -f "$OUT_FILE"' EXIT

stockfish_perft() { printf 'position fen %s\ngo perft %s\nquit\n' "$1" "$2" | "$STOCKFISH"; }
stockfish_idle() { printf 'position fen %s\nisready\nquit\n' "$1" | "$STOCKFISH"; }

printf '%-10s %5s %12s | %12s %12s | %12s %12s | %6s\n' position depth nodes "ours Mnps" "(wall)" \
    "sf Mnps" "(wall)" ratio
for row in "start|6|$START" "kiwipete|5|$KIWIPETE"; do
    IFS='|' read -r name depth fen <<<"$row"
    best_of "$PERFT" "$depth" $fen
    our_cpu=$BEST_CPU our_wall=$BEST_WALL
    our_nodes=$(awk '/^nodes/ { print $2 }' <<<"$OUT")
    best_of "$PERFT" 0 $fen
    our_base_cpu=$BEST_CPU our_base_wall=$BEST_WALL
    best_of stockfish_perft "$fen" "$depth"
    sf_cpu=$BEST_CPU sf_wall=$BEST_WALL
    sf_nodes=$(awk '/Nodes searched/ { print $3 }' <<<"$OUT")
    best_of stockfish_idle "$fen"
    sf_base_cpu=$BEST_CPU sf_base_wall=$BEST_WALL
    if [[ $our_nodes != "$sf_nodes" ]]; then
        echo "node counts differ: ours $our_nodes, Stockfish $sf_nodes" >&2
        exit 1
    fi
    awk -v n="$our_nodes" -v oc="$our_cpu" -v ob="$our_base_cpu" -v ow="$our_wall" -v obw="$our_base_wall" \
        -v sc="$sf_cpu" -v sb="$sf_base_cpu" -v sw="$sf_wall" -v sbw="$sf_base_wall" -v name="$name" -v d="$depth" '
        function rate(t) { return t > 0 ? n / t / 1e6 : 0 }
        BEGIN {
            ours = rate(oc - ob); theirs = rate(sc - sb)
            ratio = theirs > 0 ? ours / theirs : 0
            printf "%-10s %5d %12d | %12.1f %12.1f | %12.1f %12.1f | %6.2f\n", name, d, n, ours, rate(ow - obw),
                theirs, rate(sw - sbw), ratio
        }'
done
