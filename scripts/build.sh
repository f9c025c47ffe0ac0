#!/usr/bin/env bash
# Installs what is missing, then configures and builds everything for both architectures:
# 32-bit into ${BUILD_DIR:-build}, 64-bit into ${BUILD_DIR:-build}-win64.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build="${BUILD_DIR:-build}"
# Each build's pavhost is shown the other's DLL, which it must refuse.
configure() {
  cmake -S . -B "$1" -DCMAKE_TOOLCHAIN_FILE="cmake/toolchain-mingw-$2.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DPAV_OTHER_ARCHITECTURE_DLL="$PWD/$3/bin/PavLum_DD7.dll" "${@:4}" >/dev/null
  cmake --build "$1" -j"$(nproc)"
}
# Any arguments go to both configure steps, e.g. -DPAV_NATIVE_PAVSCAN=PATH from scripts/test.sh.
configure "$build" i686 "$build-win64" "$@"
configure "$build-win64" x86_64 "$build" "$@"
