#!/usr/bin/env bash
# Remakes the strip picture of docs/band.md: the capture test records the screen while the
# exerciser host runs its default scenario, and pavscan draws the lossless recording.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
native="$build-native"
bash scripts/build.sh >/dev/null
pavscan="$PWD/$native/bin/pavscan"
out="$PWD/$build/doc-strip"
# The picture needs only the lossless recording read as the scenario ran, whatever the rest says.
xvfb-run -a -s "-screen 0 1024x768x24" sh -c \
  "'$build/wine-prefix-init.sh' && tests/end_to_end/capture_test.sh '$build' '$pavscan' '$out'" \
  | tee "$build/doc-strip.log" || true
WINEPREFIX="$PWD/$build/wine" wineserver -k 2>/dev/null || true
grep -q '^lossless recording: passed' "$build/doc-strip.log"
"$pavscan" --strip docs/images/capture-strip.png "$out/lossless.mkv" >/dev/null
echo "docs/images/capture-strip.png from $out/lossless.mkv"
