#!/usr/bin/env bash
# Opening lines of 8 to 16 plies from Scid's ECO file as PGN games, in the file's order, each line
# once: many more openings than bench/openings.pgn for long runs. Lines at an ECO code's root can be
# sharp or odd; played with both colours they still give a fair comparison.
#
#   bench/scid_openings.sh [FIRST [COUNT]] >openings.pgn     the lines from number FIRST (default 1)
#
# $ECO names the source (default /usr/share/scid/data/scid.eco, from Debian's scid-data).
set -euo pipefail
FIRST=${1:-1}
COUNT=${2:-1000000}
ECO=${ECO:-/usr/share/scid/data/scid.eco}
[[ -r $ECO ]] || { echo "missing $ECO (Debian's scid-data)" >&2; exit 1; }
# A record: a code, a name in quotes, then SAN moves with move numbers, ending in "*".
awk -v first="$FIRST" -v last=$((FIRST + COUNT - 1)) '
  /^[A-E][0-9][0-9]/ {
    line = $0
    sub(/^[^"]*"[^"]*" */, "", line)
    while (line !~ /\*[ \t]*$/ && (getline more) > 0) line = line " " more
    sub(/\*[ \t]*$/, "", line)
    gsub(/[0-9]+\./, "& ", line)
    plies = 0
    n = split(line, words, " ")
    for (i = 1; i <= n; ++i) if (words[i] !~ /^[0-9]+\.+$/) plies++
    if (plies < 8 || plies > 16 || seen[line]++) next
    if (++count >= first && count <= last) printf "[Event \"opening %d\"]\n[Result \"*\"]\n\n%s *\n\n", count, line
  }' "$ECO"
