#!/usr/bin/env bash
# Remakes the band pictures of docs/ from the exerciser host's own captures, with surface B
# offscreen over the host's test picture (scripts/run.sh captures the screen instead).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${BUILD_DIR:-build}")
bash scripts/build.sh win32 PavLum_DD7 pavhost >/dev/null
captures="$build/doc-captures"
rm -rf "$captures" && mkdir -p "$captures"
status=0
xvfb-run -a -s "-screen 0 1024x768x24" sh -c \
  "'$build/wine-prefix-init.sh' && '$build/wine-run.sh' '$build/bin/pavhost.exe' --check --capture 'Z:$captures'" \
  >/dev/null || status=$?
WINEPREFIX="$build/wine" wineserver -k 2>/dev/null || true
[ $status -eq 0 ] || { echo "doc-pictures: pavhost --check failed" >&2; exit $status; }
cp "$captures/call03_PostStart_start_band.png" docs/images/start-code.png
cp "$captures/call20_InterlaceStart_interlace_band.png" docs/images/interlace-code.png
cp "$captures/call16_PrePause_stop_band.png" docs/images/stop-code.png
cp "$captures/call03_PostStart_start_picture.png" docs/images/start-code-on-picture.png
