#!/usr/bin/env bash
# Builds everything, then runs the exerciser host's default scenario against the
# plug-in under Wine in a virtual display: it prints the timeline, checks every
# call against the hooks' rules and leaves PNG captures of each code.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
build="${BUILD_DIR:-build}"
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
