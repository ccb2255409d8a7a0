#!/usr/bin/env bash
# OPEN's game list on a collection of a million games: the engine games of the PGN reader's bench
# (kx_pgn_corpus, made once and kept in the build folder) repeated to COPIES games, then listed by
# bench_game_list as the console lists them (index time, peak memory, longest user-interface gap).
# Beside it, the time grep takes to merely count the games' White tags, as a floor for one pass
# over the file.
# Usage: bench/game_list_million.sh   (KX_BUILD, GAMES=200, COPIES=1000000)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${KX_BUILD:-build/release}
GAMES=${GAMES:-200}
COPIES=${COPIES:-1000000}
[[ -f $BUILD/build.ninja ]] || cmake -S . -B "$BUILD" -G Ninja >/dev/null
cmake --build "$BUILD" --target kx_pgn_corpus bench_game_list >/dev/null

WORK=$BUILD/bench-pgn
mkdir -p "$WORK"
CORPUS=$WORK/corpus-$GAMES.pgn
if [[ ! -s $CORPUS ]]; then
    echo "generating $GAMES engine games into $CORPUS ..." >&2
    "$BUILD/bin/kx_pgn_corpus" --out "$CORPUS.part" --games "$GAMES" --nodes 1000 --seed 7
    mv "$CORPUS.part.uci" "$CORPUS.uci"
    mv "$CORPUS.part" "$CORPUS"
fi
BIG=$WORK/collection-$COPIES.pgn
if [[ ! -s $BIG ]]; then
    for ((i = 0; i < (COPIES + GAMES - 1) / GAMES; i++)); do cat "$CORPUS"; done >"$BIG.part"
    mv "$BIG.part" "$BIG"
fi
# The file is read once before, so that both runs find it in the page cache.
cat "$BIG" >/dev/null
echo "$(grep -c '^\[White ' "$BIG") games, $(($(stat -c %s "$BIG") / 1048576)) MB in $BIG"
TIMEFORMAT='grep -c (one pass, no list): %3R s'
time grep -c "^\[White " "$BIG" | cat >/dev/null
KX_GAME_LIST_PGN=$BIG "$BUILD/bin/bench_game_list"
