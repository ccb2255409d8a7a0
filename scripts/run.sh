#!/usr/bin/env bash
# Builds KELMORATHIX 3100 (installing what is missing) and starts the console.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
scripts/install_npm.sh
scripts/build.sh build/release
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "No display: set DISPLAY to an X server (or run under xvfb-run), or check the build without a window: QT_QPA_PLATFORM=offscreen build/release/bin/kelmorathix --smoke-test" >&2
  exit 2
fi
exec build/release/bin/kelmorathix "$@"
