#!/usr/bin/env bash
# Builds everything, then runs the exerciser host's default scenario against the
# plug-in under Wine in a virtual display: it prints the timeline, checks every
# call against the hooks' rules and leaves PNG captures of each code.
#   scripts/run.sh [win32|win64]    the 32-bit build (default) or the 64-bit one
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
case "${1:-win32}" in
  win32) ;;
  win64) build="$build-win64" ;;
  *) echo "usage: scripts/run.sh [win32|win64]" >&2; exit 2 ;;
esac
bash scripts/build.sh >/dev/null
captures="$PWD/$build/captures"
rm -rf "$captures" && mkdir -p "$captures"
echo "Plug-in: $PWD/$build/bin/PavLum_DD7.dll"
status=0
xvfb-run -a -s "-screen 0 1024x768x24" sh -c \
  "'$build/wine-prefix-init.sh' && '$build/wine-run.sh' '$build/bin/pavhost.exe' --check --capture 'Z:$captures'" \
  | tr -d '\r' || status=$?
WINEPREFIX="$PWD/$build/wine" wineserver -k 2>/dev/null || true
echo "Captures: $captures ($(ls "$captures" | wc -l) PNG files)"
exit $status
