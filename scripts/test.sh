#!/usr/bin/env bash
# Builds everything and runs every test: natively, then under Wine for both architectures.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
native="$build-native"
# The capture test of the cross builds runs the native pavscan, which this builds as well.
bash scripts/build.sh -DPAV_NATIVE_PAVSCAN="$PWD/$native/bin/pavscan"
jobs=$(nproc); [ "$jobs" -ge 4 ] || jobs=4
status=0
# The rest of the portable parts natively, with their tests; the cross run stays last, so
# its summary ends the output.
bash scripts/build.sh native all
ctest --test-dir "$native" -j$jobs --output-on-failure --timeout 300 || status=$?
# Frames without padding in every pixel format, under AddressSanitizer and UBSan: a byte
# read past a plane fails the run.
sanitized="$build-san"
bash scripts/sanitized-build.sh "$sanitized" pixel_format_walk_test
"$sanitized/bin/pixel_format_walk_test" || status=$?
# The release package of each architecture, built twice from nothing: byte for byte the same,
# its checksums and links sound.
for arch in i686 x86_64; do
  bash scripts/package-check.sh "cmake/toolchain-mingw-$arch.cmake" "$build-package-$arch-a" "$build-package-$arch-b" || status=$?
done
# Each architecture under its own Wine prefix, one after the other in one virtual X display
# each, as the screen tests of both would otherwise meet; the 32-bit run's summary ends the
# output. Under load Wine now and then ends a program at its start, exit status 1 and no
# output (seen about once in 300 program starts of the 64-bit run on 2 cores): the tests
# that failed run once more, named, and a fault of the code's own fails both times.
cross_tests() {
  # The prefix is made before test discovery starts Wine for the first time.
  xvfb-run -a -s "-screen 0 1024x768x24" sh -c \
    "'$1/wine-prefix-init.sh' && ctest --test-dir '$1' -j$jobs --output-on-failure --timeout 300 ${2:-}"
  local result=$?
  # Leave no Wine server behind.
  WINEPREFIX="$PWD/$1/wine" wineserver -k 2>/dev/null || true
  return $result
}
for cross in "$build-win64" "$build"; do
  echo "== tests under Wine: $cross"
  # Only this run's failures may run again (with none recorded, ctest would run them all).
  rm -f "$cross/Testing/Temporary/LastTestsFailed.log"
  if ! cross_tests "$cross"; then
    echo "== $cross: once more, the tests that failed:" $(cut -d: -f2 "$cross/Testing/Temporary/LastTestsFailed.log")
    cross_tests "$cross" --rerun-failed || status=1
  fi
done
exit $status
