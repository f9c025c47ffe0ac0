#!/usr/bin/env bash
# Builds everything and runs every test under Wine, inside one virtual X display.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
native="$build-native"
# The capture test runs the native pavscan, built below before the cross tests run.
bash scripts/build.sh -DPAV_NATIVE_PAVSCAN="$PWD/$native/bin/pavscan"
jobs=$(nproc); [ "$jobs" -ge 4 ] || jobs=4
status=0
# The portable parts built natively too; the cross run stays last, so its summary ends the output.
cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$native" -j"$jobs"
ctest --test-dir "$native" -j$jobs --output-on-failure --timeout 300 || status=$?
# Frames without padding in every pixel format, under AddressSanitizer and UBSan: a byte
# read past a plane fails the run.
sanitized="$build-san"
bash scripts/sanitized-build.sh "$sanitized" pixel_format_walk_test
"$sanitized/bin/pixel_format_walk_test" || status=$?
# The prefix is made before test discovery starts Wine for the first time.
xvfb-run -a -s "-screen 0 1024x768x24" sh -c \
  "'$build/wine-prefix-init.sh' && ctest --test-dir '$build' -j$jobs --output-on-failure --timeout 300" || status=$?
# Leave no Wine server behind.
WINEPREFIX="$PWD/$build/wine" wineserver -k 2>/dev/null || true
exit $status
