#!/usr/bin/env bash
# Calibrates Quellon's level ladder: each level plays at its depth against Stockfish limited to the
# level's rating (UCI_LimitStrength, UCI_Elo); a level rated below Stockfish's lowest setting plays
# the next level up instead, whose measured rating is then known. Prints per level the score, the
# Elo estimate with its 95 % margin and the difference from the ladder's figure.
#
#   bench/quellon_ladder.sh [GAMES_PER_LEVEL] [LEVEL_NAME ...]
#
# $OPENINGS names another openings file in PGN (default bench/openings.pgn), e.g. to add games to a run.
# Needs a build (build/release by default, or $BUILD) with QuellonCpp and kelmorathix-match, and
# /usr/games/stockfish. $JOBS games run at a time (default 1; the engines search on one thread each,
# so up to one game per processor). Games and results go to $OUT (build/ladder).
set -euo pipefail
cd "$(dirname "$0")/.."
GAMES=${1:-40}
shift || true
BUILD=${BUILD:-build/release}
OUT=${OUT:-build/ladder}
QUELLON=${QUELLON:-assets/engines/quellon/QuellonCpp}
MATCH=$BUILD/bin/kelmorathix-match
OPENINGS=${OPENINGS:-bench/openings.pgn}
STOCKFISH=${STOCKFISH:-/usr/games/stockfish}
# Stockfish's limited strength picks its move once an iteration of a depth that grows with the
# rating is done; later iterations do not change it, so its search is capped at that depth.
JOBS=${JOBS:-1}
ADJUDICATION=(-resign movecount=5 score=1000 -draw movenumber=150 movecount=10 score=30)
for tool in "$QUELLON" "$MATCH" "$STOCKFISH"; do
  [[ -x $tool ]] || { echo "missing $tool: build first" >&2; exit 1; }
done
mkdir -p "$OUT"

# The ladder as the program knows it: name, depth, rating (src/core/game/quellon_levels.h).
mapfile -t LADDER < <(sed -n 's/^ *{"\([^"]*\)", *\([0-9]*\), *\([0-9]*\),.*/\1|\2|\3/p' src/core/game/quellon_levels.h)
((${#LADDER[@]} > 0)) || { echo "no levels found in quellon_levels.h" >&2; exit 1; }
read -r SF_MIN SF_MAX < <(echo uci | "$STOCKFISH" | sed -n 's/^option name UCI_Elo type spin .* min \([0-9]*\) max \([0-9]*\).*/\1 \2/p')
echo "Stockfish UCI_Elo range $SF_MIN..$SF_MAX; $GAMES games per level"

wanted() {
  ((${#SELECTED[@]} == 0)) && return 0
  for w in "${SELECTED[@]}"; do [[ $w == "$1" ]] && return 0; done
  return 1
}
SELECTED=("$@")

sf_depth() {  # the depth at which Stockfish's limited strength has chosen its move
  awk -v e="$1" 'BEGIN { l = ((e - 1346.6) / 143.4); l = l > 0 ? exp(log(l) / 0.806) : 0; if (l > 19) l = 19; print int(l) + 1 }'
}

declare -A MEASURED MARGIN
TABLE="$OUT/ladder.txt"
printf '%-14s %5s %6s %9s %6s %8s %7s %6s  %s\n' LEVEL DEPTH LABEL MEASURED "+-" DIFF SCORE GAMES OPPONENT | tee "$TABLE"
# From the top, so that a level below Stockfish's range finds the level above it measured.
for ((i = ${#LADDER[@]} - 1; i >= 0; --i)); do
  IFS='|' read -r name depth elo <<<"${LADDER[i]}"
  wanted "$name" || { MEASURED[$i]=$elo; MARGIN[$i]=0; continue; }
  file=${name// /_}
  if ((elo >= SF_MIN && elo <= SF_MAX)); then
    opponent="Stockfish UCI_Elo $elo"
    ref_elo=$elo ref_margin=0
    args=(-engine cmd="$STOCKFISH" name=Stockfish option.UCI_LimitStrength=true "option.UCI_Elo=$elo"
          depth="$(sf_depth "$elo")")
  else
    IFS='|' read -r up_name up_depth up_elo <<<"${LADDER[i + 1]}"
    opponent="Quellon $up_name (depth $up_depth)"
    ref_elo=${MEASURED[$((i + 1))]:-$up_elo} ref_margin=${MARGIN[$((i + 1))]:-0}
    args=(-engine cmd="$QUELLON" name="Quellon_$up_depth" depth="$up_depth")
  fi
  rm -f "$OUT/$file.pgn"
  # -recover: a faulty game counts against the engine at fault; the faults are counted below.
  "$MATCH" -engine cmd="$QUELLON" name=Quellon depth="$depth" "${args[@]}" -each depth="$depth" -repeat \
    -openings file="$OPENINGS" format=pgn -games "$GAMES" -concurrency "$JOBS" "${ADJUDICATION[@]}" -recover \
    -pgnout "$OUT/$file.pgn" >"$OUT/$file.log"
  score=$(sed -n 's/^Score of .*\[\([0-9.]*\)\].*/\1/p' "$OUT/$file.log" | tail -1 | awk '{ printf "%.1f", 100 * $1 }')
  read -r diff margin < <(sed -n 's/^Elo difference: \([-+0-9]*\) +- \([0-9]*\),.*/\1 \2/p' "$OUT/$file.log" | tail -1)
  faults=$(sed -n 's/^Error in game [0-9]* (\(.*\) vs \(.*\)): \(WHITE\|BLACK\) .*/\1|\2|\3/p' "$OUT/$file.log" |
    awk -F'|' '($3 == "WHITE" ? $1 : $2) == "Quellon"' | wc -l)
  measured=$((ref_elo + diff))
  total_margin=$(awk -v a="$margin" -v b="$ref_margin" 'BEGIN { printf "%d", sqrt(a * a + b * b) + 0.5 }')
  MEASURED[$i]=$measured MARGIN[$i]=$total_margin
  printf '%-14s %5s %6s %9s %6s %+8d %6s%% %6s  %s%s\n' "$name" "$depth" "$elo" "$measured" "$total_margin" \
    $((measured - elo)) "$score" "$GAMES" "$opponent" "$( ((faults > 0)) && echo "  FAULTS $faults")" | tee -a "$TABLE"
done
