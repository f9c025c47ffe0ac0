#!/usr/bin/env bash
# Remakes the band pictures of docs/ from the exerciser host's own captures.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/run.sh >/dev/null
captures="${BUILD_DIR:-build}/captures"
cp "$captures/call03_PostStart_start_band.png" docs/images/start-code.png
cp "$captures/call20_InterlaceStart_interlace_band.png" docs/images/interlace-code.png
cp "$captures/call16_PrePause_stop_band.png" docs/images/stop-code.png
cp "$captures/call03_PostStart_start_picture.png" docs/images/start-code-on-picture.png
