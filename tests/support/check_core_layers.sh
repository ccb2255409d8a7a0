#!/usr/bin/env bash
# The Qt-free libraries include no Qt header, and no domain of core includes one above it.
# Operating-system code lives in src/platform, which sits below core and includes none of it.
set -euo pipefail
core="$(dirname "$0")/../../src/core"
platform="$(dirname "$0")/../../src/platform"
rank() {
  case "$1" in
    base | chess) echo 0 ;;
    museum | shell) echo 1 ;;
    machine) echo 2 ;;
    engine) echo 3 ;;
    game) echo 4 ;;
    match | console | electronic_board) echo 5 ;;
    *) echo "unknown domain: $1" >&2; exit 2 ;;
  esac
}
status=0
for folder in "$core"/*/; do
  domain=$(basename "$folder")
  own=$(rank "$domain")
  while IFS=: read -r file line text; do
    echo "$file:$line: Qt in core: $text" >&2
    status=1
  done < <(grep -nE '#include <Q' "$folder"*.h "$folder"*.cpp || true)
  while IFS=: read -r file line text; do
    included=$(sed -E 's#.*"core/([a-z_]+)/.*#\1#' <<<"$text")
    [[ "$included" == "$domain" ]] && continue
    if (($(rank "$included") >= own)); then
      echo "$file:$line: $domain includes $included: $text" >&2
      status=1
    fi
  done < <(grep -nE '#include "core/[a-z_]+/' "$folder"*.h "$folder"*.cpp || true)
done
stray=$(find "$core" -maxdepth 1 -type f ! -name CMakeLists.txt)
if [[ -n "$stray" ]]; then
  echo "files at the top of core: $stray" >&2
  status=1
fi
while IFS=: read -r file line text; do
  echo "$file:$line: operating-system code in core (its place is src/platform): $text" >&2
  status=1
done < <(grep -rnE '_WIN32|#include <(unistd|windows|io|fcntl|process|spawn|poll)\.h>|#include <sys/' "$core" || true)
while IFS=: read -r file line text; do
  echo "$file:$line: platform includes core: $text" >&2
  status=1
done < <(grep -rnE '#include "core/' "$platform" || true)
exit $status
