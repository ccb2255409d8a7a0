#!/usr/bin/env bash
# The display plugin in a real emulator: Debian's MAME loads it through -pluginspath/-plugin,
# takes up a command file and a replacement of it, presses a key that exists, skips one that
# does not while the machine runs on, and ends cleanly at -seconds_to_run. The driver "pong"
# needs no ROM files. Opt-in (KX_MAME_TESTS=1): it takes about 15 s; exit 77 means skipped.
set -euo pipefail
if [[ "${KX_MAME_TESTS:-}" != 1 ]]; then
  echo "skipped: set KX_MAME_TESTS=1 to run the emulator test"
  exit 77
fi
mame=${KX_MAME:-$(command -v mame || echo /usr/games/mame)}
if [[ ! -x "$mame" ]]; then
  echo "skipped: no mame"
  exit 77
fi
root="$(cd "$(dirname "$0")/../.." && pwd)"
work=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
commands="$work/kelmorathix_test.cmd"

# Written as the console writes it: whole, to a twin, then moved into place.
put_commands() {
  printf '%s\n' "$@" >"$commands.part"
  mv -f "$commands.part" "$commands"
}
fail() {
  echo "FAIL: $*"
  echo "--- stdout"; cat "$work/out.txt"
  echo "--- stderr"; grep -v ALSA "$work/err.txt" || true
  exit 1
}

put_commands clear "wait 6" "press :IN0 1 15 30" "press :NOPE 8 15 30" "watch :nodevice program 10 1"
(
  cd "$work"
  HOME="$work" KELMORATHIX_COMMANDS="$commands" exec "$mame" pong -noreadconfig -video none -sound none \
    -nowc -output console -skip_gameinfo -cfg_directory "$work/cfg" -nvram_directory "$work/nvram" \
    -seconds_to_run 8 -pluginspath "$(dirname "$mame")/../share/games/mame/plugins;$root/data/mame_plugin" \
    -plugin kelmorathix >"$work/out.txt" 2>"$work/err.txt"
) &
pid=$!
started=$(date +%s.%N)

for _ in $(seq 1 600); do
  grep -q "no key :NOPE 8, press skipped" "$work/err.txt" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
grep -q "pressed :IN0 1$" "$work/err.txt" || fail "the first command file was not carried out"
grep -q "no key :NOPE 8, press skipped" "$work/err.txt" || fail "a missing key was not skipped"
grep -q "no memory :nodevice program 10 1, watch skipped" "$work/err.txt" || fail "a missing device was not skipped"

# A replacement is taken up while the machine runs.
put_commands clear "press :IN0 128 6 6"
status=0
wait "$pid" || status=$?
pid=
elapsed=$(echo "$(date +%s.%N) - $started" | bc)
((status == 0)) || fail "mame ended with $status"
grep -q "pressed :IN0 128" "$work/err.txt" || fail "the replaced command file was not taken up"
if grep -qi "error.*kelmorathix\|lua.*error" "$work/err.txt"; then fail "the plugin raised an error"; fi
echo "ok: mame ran the plugin and ended cleanly in ${elapsed} s"
