#!/usr/bin/env bash
# Makes the two packages from a built tree: the Debian package (CPack) and the portable edition, a
# .tar.gz of the same program folder with the portable marker, which keeps its settings and log in
# `config` beside the program. Prints the two files' paths.
# Usage: packaging/make_packages.sh <build-dir> <output-dir>
set -euo pipefail
build=$(realpath "$1")
mkdir -p "$2"
out=$(realpath "$2")
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

rm -f "$out"/kelmorathix_*.deb "$out"/kelmorathix-*-portable.tar.gz
(cd "$stage" && cpack --config "$build/CPackConfig.cmake" -B "$stage/cpack" >"$stage/cpack.log") \
  || { cat "$stage/cpack.log" >&2; exit 1; }
mv "$stage"/cpack/kelmorathix_*.deb "$out/"

version=$(sed -n 's/.*VERSION = "\([^"]*\)".*/\1/p' "$(dirname "$0")/../src/core/base/version.h")
name="kelmorathix-$version-$(uname -m)-portable"
DESTDIR="$stage/root" cmake --install "$build" --prefix /usr --strip >/dev/null
mv "$stage/root/usr/lib/kelmorathix" "$stage/$name"
cat >"$stage/$name/KELMORATHIX_PORTABLE.txt" <<'TEXT'
While this file stands beside the program, KELMORATHIX 3100 keeps its settings, its log and its
match games in the folder "config" here, and writes nothing elsewhere on the machine.
Start the console with ./kelmorathix (Qt 6 and the engines stockfish, ethereal-chess and toga2
come from the system's packages).
TEXT
tar -C "$stage" -czf "$out/$name.tar.gz" "$name"
ls "$out"/kelmorathix_*.deb "$out/$name.tar.gz"
