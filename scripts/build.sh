#!/usr/bin/env bash
# Installs what is missing, then configures and builds:
#   scripts/build.sh [CMAKE_ARGUMENT...]      everything for both architectures: 32-bit into
#                                             ${BUILD_DIR:-build}, 64-bit into ${BUILD_DIR:-build}-win64;
#                                             and the native pavscan into ${BUILD_DIR:-build}-native
#   scripts/build.sh win32|win64 [TARGET...]  one of them, only the TARGETs (scripts/run.sh)
#   scripts/build.sh native [TARGET...]       natively, only the TARGETs: pavscan unless named,
#                                             `all` for every native test too (scripts/test.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build="${BUILD_DIR:-build}"
# FOLDER ARCHITECTURE OTHER_FOLDER "[TARGET ...]" [CMAKE_ARGUMENT...]. Each build's pavhost is
# shown the other's DLL, which it must refuse.
cross_build() {
  cmake --no-warn-unused-cli -S . -B "$1" -DCMAKE_TOOLCHAIN_FILE="cmake/toolchain-mingw-$2.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DPAV_OTHER_ARCHITECTURE_DLL="$(realpath -m "$3")/bin/PavLum_DD7.dll" "${@:5}" >/dev/null
  cmake --build "$1" -j"$(nproc)" --target ${4:-all}
}
# "[TARGET ...]": the portable parts, built with the machine's own compiler.
native_build() {
  cmake -S . -B "$build-native" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build-native" -j"$(nproc)" --target ${1:-pavscan}
}
case "${1:-}" in
  win32) cross_build "$build" i686 "$build-win64" "${*:2}" ;;
  win64) cross_build "$build-win64" x86_64 "$build" "${*:2}" ;;
  native) native_build "${*:2}" ;;
  # Any arguments go to both cross configure steps, e.g. -DPAV_NATIVE_PAVSCAN=PATH from
  # scripts/test.sh; the native pavscan is what that names.
  *) cross_build "$build" i686 "$build-win64" "" "$@"
     cross_build "$build-win64" x86_64 "$build" "" "$@"
     native_build ;;
esac
