#!/usr/bin/env bash
# The packages as a user gets them: builds the .deb and the portable .tar.gz from a built tree,
# installs the .deb with apt, runs the installed program's self-test (offscreen) and opens a PGN
# game through its file argument under Xvfb, plays two quick games with the installed match runner,
# purges the package and checks that nothing of it is left outside the user data folder. Then
# unpacks the portable edition into a temporary folder, runs its self-test there and checks that
# its settings and log landed beside it. Needs root (or sudo) for apt.
# Usage: packaging/package_test.sh <build-dir> <output-dir>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "$1")
rm -rf "$2" && mkdir -p "$2"
out=$(realpath "$2")
SUDO=""
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "package test skipped: it installs a package and needs root or sudo"; exit 0; }
  SUDO="sudo"
fi

fail() { echo "package test: $*" >&2; exit 1; }
installed() { [[ $(dpkg-query -W -f='${Status}' kelmorathix 2>/dev/null) == 'install ok installed' ]]; }
installed && fail "a kelmorathix package is installed already; remove it first (this test purges it)"

# What a package may leave behind: every name under the system's folders, less the ones that package
# management and the caches rewrite on their own.
system_files() {
  find /usr /etc /opt /var -xdev \( -path /var/lib/dpkg -o -path /var/lib/apt -o -path /var/cache \
    -o -path /var/log -o -path /var/tmp -o -path /var/lib/systemd -o -path /var/mail \) -prune -o -print \
    | grep -v -e '/mimeinfo\.cache$' -e '/icon-theme\.cache$' | sort
}

start=$SECONDS
"$root/packaging/make_packages.sh" "$build" "$out/packages" >"$out/packages.txt"
deb=$(grep '\.deb$' "$out/packages.txt")
portable=$(grep '\.tar\.gz$' "$out/packages.txt")
echo "packages: $(du -k "$deb" | cut -f1) KiB $(basename "$deb"), $(du -k "$portable" | cut -f1) KiB $(basename "$portable") ($((SECONDS - start)) s)"

dpkg-deb -f "$deb" Depends >"$out/depends.txt"
grep -q 'stockfish, ethereal-chess, toga2' "$out/depends.txt" \
  || fail "the package does not depend on the distribution's engines: $(cat "$out/depends.txt")"
grep -q 'libqt6widgets6' "$out/depends.txt" || fail "the package does not depend on Qt: $(cat "$out/depends.txt")"

system_files >"$out/files_before.txt"
trap 'installed && $SUDO env DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq kelmorathix >/dev/null' EXIT
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >"$out/apt_install.txt" 2>&1 \
  || { cat "$out/apt_install.txt" >&2; fail "apt could not install $deb"; }

desktop=/usr/share/applications/com.olkavent.kelmorathix.desktop
[[ -f $desktop && -f /usr/share/icons/hicolor/256x256/apps/com.olkavent.kelmorathix.png ]] \
  || fail "no desktop file or icon installed"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop" || fail "invalid $desktop"; fi
appstreamcli validate --no-net /usr/share/metainfo/com.olkavent.kelmorathix.metainfo.xml >"$out/appstream.txt" \
  || { cat "$out/appstream.txt" >&2; fail "invalid metainfo"; }
dpkg-deb -c "$deb" >"$out/contents.txt"
for page in kelmorathix kelmorathix-match; do
  grep -q "/usr/share/man/man6/$page.6.gz$" "$out/contents.txt" || fail "no man page $page in the package"
done

# The user's side: a home of its own, so that whatever the program writes shows up there.
home="$out/home"
mkdir -p "$home"
user_env=(env -u LOCALAPPDATA HOME="$home")
log="$home/KELMORATHIX/kelmorathix.log"
"${user_env[@]}" QT_QPA_PLATFORM=offscreen timeout 120 kelmorathix --smoke-test >"$out/smoke.txt" 2>&1 \
  || fail "the installed program's self-test failed: $(grep 'smoke test' "$log" || cat "$out/smoke.txt")"
grep -q 'frozen=True exe=/usr/lib/kelmorathix/kelmorathix$' "$log" || fail "the installed program does not run as the packaged one: $(head -1 "$log")"
grep -q "smoke test: missing=\[\] invalid=\[\]" "$log" || fail "unexpected self-test line: $(grep 'smoke test' "$log")"

"${user_env[@]}" KX_TOOLS_DIR="$build/bin" "$root/tests/e2e/file_argument.sh" /usr/bin/kelmorathix "$out/file_argument" \
  || fail "the installed program did not open a game named on its command line"

"${user_env[@]}" timeout 120 kelmorathix-match -engine cmd=/usr/lib/kelmorathix/engine/QuellonCpp \
  -engine cmd=/usr/lib/kelmorathix/engine/treva96/TREVA96 -each depth=2 -games 2 >"$out/match.txt" 2>&1 \
  || { cat "$out/match.txt" >&2; fail "the installed match runner failed"; }
results=$(find "$home/KELMORATHIX/matches" -name results.txt)
[[ -n $results ]] || fail "the match runner wrote no results.txt into the user data folder"

$SUDO env DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq kelmorathix >"$out/apt_remove.txt" 2>&1 \
  || { cat "$out/apt_remove.txt" >&2; fail "apt could not remove the package"; }
trap - EXIT
system_files >"$out/files_after.txt"
left=$(comm -13 "$out/files_before.txt" "$out/files_after.txt")
[[ -z $left ]] || fail "left behind after the purge: $left"
# The sound system's client keeps its cookie in ~/.config/pulse for every program that plays sound.
left=$(cd "$home" && find . -mindepth 1 ! -path ./KELMORATHIX ! -path './KELMORATHIX/*' ! -path ./.config \
  ! -path './.config/pulse' ! -path './.config/pulse/*')
[[ -z $left ]] || fail "the program wrote outside the user data folder in the home folder: $left"

# The portable edition, unpacked where the user likes; nothing goes to the home folder.
place="$out/portable place"
portable_home="$out/portable_home"
mkdir -p "$place" "$portable_home"
tar -C "$place" -xzf "$portable"
program=$(find "$place" -maxdepth 2 -name kelmorathix -type f)
[[ -f $(dirname "$program")/KELMORATHIX_PORTABLE.txt ]] || fail "the portable edition has no portable marker"
config="$(dirname "$program")/config"
env -u LOCALAPPDATA HOME="$portable_home" QT_QPA_PLATFORM=offscreen timeout 120 "$program" --smoke-test \
  >"$out/portable_smoke.txt" 2>&1 || fail "the portable edition's self-test failed: $(cat "$config/kelmorathix.log" "$out/portable_smoke.txt" 2>/dev/null | tail -5)"
grep -q "smoke test: missing=\[\] invalid=\[\]" "$config/kelmorathix.log" || fail "the portable edition logged no self-test beside itself"
[[ -f $config/engine_config.json ]] || fail "the portable edition kept no settings beside itself"
left=$(cd "$portable_home" && find . -mindepth 1 ! -path ./.config ! -path './.config/pulse' ! -path './.config/pulse/*')
[[ -z $left ]] || fail "the portable edition wrote into the home folder: $left"

echo "package test: installed, self-tested, opened a game by its file name, played a match, purged without a trace; the portable edition ran from '$place' and kept its settings beside itself ($((SECONDS - start)) s)"
