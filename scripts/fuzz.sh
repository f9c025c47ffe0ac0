#!/usr/bin/env bash
# Fuzzes pavscan's input path (FFmpeg opening and decoding a file, the band read from each
# frame, the detector) with libFuzzer, AddressSanitizer and UBSan, for SECONDS (600).
#   scripts/fuzz.sh [SECONDS]
# Builds natively with clang into build-fuzz. Inputs that grow coverage gather in
# build-fuzz/corpus and are kept for the next run; a crash is written to build-fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
bash scripts/setup.sh
build=build-fuzz

# The whole build is instrumented, so coverage guides the fuzzer through the decoder and
# the input code too, and asserts stay on.
instrument="-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE= \
  -DCMAKE_C_FLAGS="$instrument" -DCMAKE_CXX_FLAGS="$instrument" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DBUILD_TESTING=OFF -DPAV_FUZZ=ON >/dev/null
cmake --build "$build" --target pavscan_input_fuzzer -j"$(nproc)"

# Seeds: a start code over a test picture, 32x24, in each kind of input pavscan reads.
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds" "$build/corpus" "$build/crashes"
source scripts/band_rows.sh
band="format=yuv444p$(band_rows 1 0x00FF00)"
seed() {   # seed FILE FFMPEG-OUTPUT-OPTIONS...
  local file="$1"; shift
  ffmpeg -v error -y -f lavfi -i "testsrc2=s=32x24:r=10:d=0.4" -vf "$band" "$@" "$seeds/$file"
}
seed still.png -frames:v 1 -pix_fmt rgb24
seed still.bmp -frames:v 1 -pix_fmt bgr24
seed still.jpg -frames:v 1 -pix_fmt yuvj420p
seed clip.mkv -c:v ffv1
seed clip.mp4 -c:v libx264 -pix_fmt yuv420p
seed clip.nut
seed clip.y4m -pix_fmt yuv420p

"$build/bin/pavscan_input_fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$build/crashes/" "$build/corpus" "$seeds"
