#!/usr/bin/env bash
# Prints the overlay's latency table of one cross build twice, in one virtual display:
# with the machine as it is, then with `stress-ng --cpu` running twice as many workers as
# there are processors, started just before and stopped right after.
#
#   bench/overlay_load.sh [BUILD_DIR]      (default build; the 64-bit build is BUILD_DIR-win64)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
workers=$((2 * $(nproc)))

status=0
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -euo pipefail
  build="$1" workers="$2"
  bench() { "$build/wine-run.sh" "$build/bin/overlay_latency_bench.exe" "$1"; }
  load() { echo "load average over the last minute: $(cut -d" " -f1 /proc/loadavg), $(nproc) processors"; }
  "$build/wine-prefix-init.sh"
  bench "idle"
  load
  echo
  stress-ng --cpu "$workers" --timeout 600 >/dev/null 2>&1 &
  stress=$!
  trap "kill $stress 2>/dev/null || true" EXIT
  sleep 2  # every worker spinning before the first call
  bench "under stress-ng --cpu $workers"
  load
' overlay_load "$build" "$workers" || status=$?
WINEPREFIX="$(cd "$build" && pwd)/wine" wineserver -k 2>/dev/null || true
exit "$status"
