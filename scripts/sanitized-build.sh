#!/usr/bin/env bash
# Configures DIR as the sanitized native build, clang with AddressSanitizer and UBSan over
# the whole build, and builds just the TARGETs in it: the fuzz target (scripts/fuzz.sh) and
# the tests that run sanitized (scripts/test.sh) share the one configuration.
#   scripts/sanitized-build.sh DIR TARGET...
set -euo pipefail
cd "$(dirname "$0")/.."
build="$1"; shift

# Instrumented for coverage too (fuzzer-no-link), so the fuzzer is guided through the
# decoder and the input code; the programs that are not fuzz targets link without libFuzzer.
# Asserts stay on.
instrument="-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE= \
  -DCMAKE_C_FLAGS="$instrument" -DCMAKE_CXX_FLAGS="$instrument" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DBUILD_TESTING=ON -DPAV_FUZZ=ON >/dev/null
cmake --build "$build" --target "$@" -j"$(nproc)"
