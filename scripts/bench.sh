#!/usr/bin/env bash
# Builds everything and prints the benchmark tables and the soak's figures.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
build="${BUILD_DIR:-build}"
xvfb-run -a -s "-screen 0 1024x768x24" sh -c "
  '$build/wine-prefix-init.sh' &&
  '$build/wine-run.sh' '$build/bin/signal_cost_bench.exe' &&
  '$build/wine-run.sh' '$build/bin/overlay_bench.exe' &&
  '$build/wine-run.sh' '$build/bin/monitor_bench.exe' &&
  '$build/wine-run.sh' '$build/bin/signal_soak.exe'"
WINEPREFIX="$PWD/$build/wine" wineserver -k 2>/dev/null || true
bash bench/overlay_load.sh "$build"
# The portable parts' benchmarks run natively, in the native build scripts/test.sh makes.
native="$build-native"
bash scripts/build.sh native band_detector_bench band_search_bench pavscan peak_memory >/dev/null
"$native/bin/band_detector_bench"
"$native/bin/band_search_bench"
bash bench/pavscan_speed.sh "$native"
bash bench/pavscan_folder.sh "$native"
bash bench/hostile_memory.sh "$native"
