#!/usr/bin/env bash
# Quellon's speed at the Grandmaster depth: depth 12 from the fixed middlegame positions of
# "QuellonCpp bench", the median and slowest time and the nodes per second; then a peer, Toga II
# (the delivered Ostlinder), searching the same positions to the same depth through UCI.
# Wall-clock times suffer when other programs share the processor; the processor times do not.
#
#   bench/quellon_speed.sh [DEPTH]      default 12
set -euo pipefail
cd "$(dirname "$0")/.."
DEPTH=${1:-12}
QUELLON=${QUELLON:-assets/engines/quellon/QuellonCpp}
PEER=${PEER:-/usr/games/toga2}
OUT=$(mktemp)
trap 'rm -f "$OUT"' EXIT

echo "== Quellon, depth $DEPTH (load: $(cut -d' ' -f1-3 /proc/loadavg))"
"$QUELLON" bench "$DEPTH" | tee "$OUT" | grep -v '^info string bench'
mapfile -t FENS < <(sed -n 's/^info string bench position .* fen //p' "$OUT")

[[ -x $PEER ]] || { echo "no peer at $PEER"; exit 0; }
echo "== $(basename "$PEER"), depth $DEPTH, same positions"
coproc ENGINE { "$PEER" 2>/dev/null; }
send() { echo "$1" >&"${ENGINE[1]}"; }
wait_for() { local line; while read -r line <&"${ENGINE[0]}"; do [[ $line == "$1"* ]] && return 0; done; return 1; }
send uci; wait_for uciok
send "setoption name OwnBook value false"
times=()
for fen in "${FENS[@]}"; do
  send ucinewgame; send isready; wait_for readyok
  send "position fen $fen"
  start=$(date +%s%N)
  send "go depth $DEPTH"
  wait_for bestmove
  times+=($((($(date +%s%N) - start) / 1000000)))
done
send quit
printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1; s += $1 } END {
  m = NR % 2 ? t[(NR + 1) / 2] : int((t[NR / 2] + t[NR / 2 + 1]) / 2)
  printf "Positions: %d\nMedian time ms: %d\nSlowest time ms: %d\nTotal time ms: %d\n", NR, m, t[NR], s }'
