#!/usr/bin/env bash
# Builds the plug-in, pavhost and the native pavscan, then runs the exerciser host's default
# scenario against the plug-in under Wine in a new virtual display, on the screen, while
# FFmpeg records the screen's top rows (scripts/run-in-display.sh): pavhost prints the
# timeline, checks every call against the hooks' rules and leaves PNG captures of each
# code; pavscan reads the codes from the recording as a capture device would. Both
# verdicts end the output; the status is 1 when either failed.
#   scripts/run.sh [win32|win64]    the 32-bit build (default) or the 64-bit one
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
native="$build-native"
case "${1:-win32}" in
  win32) cross=$build ;;
  win64) cross="$build-win64" ;;
  *) echo "usage: scripts/run.sh [win32|win64]" >&2; exit 2 ;;
esac
# Only what the run needs: the DLL and pavhost of one architecture, pavscan natively.
bash scripts/build.sh "${1:-win32}" PavLum_DD7 pavhost >/dev/null
bash scripts/build.sh native >/dev/null
echo "Plug-in: $(realpath "$cross/bin/PavLum_DD7.dll")"
exec bash scripts/run-in-display.sh "$cross" "$native/bin/pavscan" "$cross/run"
