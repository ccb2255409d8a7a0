#!/usr/bin/env bash
# A soak of the match runner through kelmorathix-match: Quellon against Glaurung at a fast clock,
# several games at a time. Prints games per minute, losses on time, the runner's overhead per move,
# the runner's resident memory over the run, zombie children seen, and whether pgn-extract reads the
# PGN file without complaint; fails on an engine fault.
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
rm -f "$OUT/memory.log"
status=0
"$BUILD/bin/kelmorathix-match" -engine cmd="$QUELLON" name=Quellon \
  -engine cmd=/usr/games/glaurung name=Glaurung option.Threads=1 \
  -each tc="$TC" -games "$GAMES" -concurrency "$CONCURRENCY" -repeat \
  -openings file=bench/openings.pgn format=pgn -pgnout "$OUT/soak.pgn" >"$OUT/soak.log" &
runner=$!
tail -f --pid=$runner "$OUT/soak.log" &
# Resident memory in kB and the defunct children still there from the sample before (an engine that
# has just ended is defunct until the runner reaps it), every ten seconds while the runner lives.
previous=""
while kill -0 $runner 2>/dev/null; do
  rss=$(awk '/^VmRSS/ {print $2}' /proc/$runner/status 2>/dev/null || true)
  defunct=$(ps --ppid $runner -o stat=,pid= 2>/dev/null | awk '$1 ~ /^Z/ {print $2}' | sort)
  lingering=$(comm -12 <(echo "$previous") <(echo "$defunct") | grep -c . || true)
  previous=$defunct
  [[ -n $rss ]] && echo "$(date +%s) $rss $lingering" >>"$OUT/memory.log"
  sleep 10
done
wait $runner || status=$?
if [[ -s $OUT/memory.log ]]; then
  awk 'NR == 1 {first = $2} {last = $2; if ($2 > peak) peak = $2; if ($3 > zombies) zombies = $3}
       END {printf "Runner resident memory: %d kB at the start, %d kB at the end, %d kB at most; zombie children left unreaped for 10 s: %d\n", first, last, peak, zombies}' \
    "$OUT/memory.log"
fi
if [[ -x $PGN_EXTRACT ]]; then
  # pgn-extract ends with its count of games; anything else it says is a complaint.
  complaints=$("$PGN_EXTRACT" -s -r "$OUT/soak.pgn" 2>&1 | tr '\r' '\n' | grep -v '^Games: [0-9]*$' | grep . || true)
  if [[ -z $complaints ]]; then
    echo "pgn-extract: $(grep -c '^\[Event ' "$OUT/soak.pgn") games read without complaint"
  else
    echo "pgn-extract complains: $complaints" >&2
    status=1
  fi
fi
exit $status
