#!/usr/bin/env bash
# Installs the npm packages of package.json (free fonts) into node_modules and places the console's
# font files in assets/fonts under the names the program opens them by, together with the monospaced
# and symbol faces taken from Debian's font packages. Safe to run again: it copies only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v npm >/dev/null; then
  echo "installing: npm"
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  if ! DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends npm; then
    echo "error: could not install npm" >&2
    exit 1
  fi
fi

if [[ ! -f node_modules/.package-lock.json || package-lock.json -nt node_modules/.package-lock.json ]]; then
  if ! npm ci --no-audit --no-fund --loglevel=error; then
    echo "error: npm could not install the font packages of package.json" >&2
    exit 1
  fi
fi

FONTS=assets/fonts
# target file name : source
PLACEMENTS=(
  "microgramma.ttf:node_modules/@fontsource/michroma/files/michroma-latin-400-normal.woff2"
  "bahnschrift.ttf:node_modules/@fontsource-variable/saira/files/saira-latin-wdth-normal.woff2"
  "lucon.ttf:/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
  "cour.ttf:/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf"
  "arial.ttf:/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"
  "seguisym.ttf:/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
)
mkdir -p "$FONTS"
for entry in "${PLACEMENTS[@]}"; do
  target=$FONTS/${entry%%:*}
  source=${entry#*:}
  if [[ ! -f $source ]]; then
    echo "error: $source is missing (see scripts/install_deps.sh and package.json)" >&2
    exit 1
  fi
  cmp -s "$source" "$target" || cp "$source" "$target"
done
