#!/usr/bin/env bash
# Fuzzes pavscan's input path (FFmpeg opening and decoding a file, the band read from each
# frame, the detector) with libFuzzer, AddressSanitizer and UBSan, for SECONDS (600), within
# pavscan's memory budget of 1 GiB.
#   scripts/fuzz.sh [SECONDS]
# Builds the sanitized native build into ${FUZZ_BUILD_DIR:-build-fuzz}. Inputs that grow
# coverage gather in its corpus/ and are kept for the next run; a crash is written to its
# crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
bash scripts/setup.sh
build="${FUZZ_BUILD_DIR:-build-fuzz}"
bash scripts/sanitized-build.sh "$build" pavscan_input_fuzzer

# Seeds: a start code over a test picture, 32x24, in each kind of input pavscan reads.
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds" "$build/corpus" "$build/crashes"
source scripts/band_rows.sh
band="format=yuv444p$(band_rows 1 start)"
seed() {   # seed FILE FFMPEG-OUTPUT-OPTIONS...
  local file="$1"; shift
  ffmpeg -v error -y -f lavfi -i "testsrc2=s=32x24:r=10:d=1.6" -vf "$band" "$@" "$seeds/$file"
}
seed still.png -frames:v 1 -pix_fmt rgb24
seed still.bmp -frames:v 1 -pix_fmt bgr24
seed still.jpg -frames:v 1 -pix_fmt yuvj420p
seed clip.mkv -c:v ffv1
seed clip.mp4 -c:v libx264 -pix_fmt yuv420p
seed clip.nut
seed clip.y4m -pix_fmt yuv420p

# Raw and packed layouts, each tagged the way its container names it: the band rows of
# these are read where they lie, or converted, depending on the layout.
raw() {   # raw FILE PIXEL-FORMAT [CODEC]
  seed "$1" -frames:v 4 -c:v "${3:-rawvideo}" -pix_fmt "$2"
}
raw uyvy422.avi uyvy422
raw yuyv422.mov yuyv422
raw yvyu422.mkv yvyu422
raw nv12.mkv nv12
raw nv21.avi nv21
raw yuv411p.avi yuv411p
raw yuv410p.nut yuv410p
raw yuv440p.nut yuv440p
raw yuv420p10le.nut yuv420p10le
raw yuva444p.nut yuva444p
raw gbrp.nut gbrp
raw gbrap12le.nut gbrap12le
raw rgb48le.nut rgb48le
raw bgr48be.nut bgr48be
raw bgr0.nut bgr0
raw pal8.avi pal8
raw gray16be.mov gray16be
raw monob.nut monob
raw ya8.nut ya8
raw xyz12le.nut xyz12le
seed yuv411p.y4m -frames:v 4 -pix_fmt yuv411p
seed yuv420p10le.y4m -frames:v 4 -pix_fmt yuv420p10le -strict -1
raw v210.mov yuv422p10le v210
raw v410.avi yuv444p10le v410
raw y41p.avi yuv411p y41p
raw yuv4.mov yuv420p yuv4
raw v308.mov yuv444p v308
raw ayuv.avi yuva444p ayuv
raw r210.mov rgb48le r210
# uyyvyy411 ("Y411"), whose rows hold 1.5 bytes a pixel: FFmpeg's converter cannot write
# it, so two of its 64x16 frames are another layout's bytes, copied in.
ffmpeg -v error -y -f lavfi -i "testsrc2=s=32x24:r=10" -vf "$band" -frames:v 2 -pix_fmt yuyv422 -f rawvideo \
  "$seeds/y411.raw"
for container in mkv avi; do
  ffmpeg -v error -y -f rawvideo -pix_fmt uyyvyy411 -s 64x16 -i "$seeds/y411.raw" -c copy "$seeds/y411.$container"
done
rm "$seeds/y411.raw"

# The hostile inputs (bombs, odd names, playlists), at their small scale, where their maker
# is in the tree.
hostile=tests/hostile/make_inputs.sh
if [ -f "$hostile" ]; then
  bash "$hostile" "$seeds/hostile" small
else
  echo "fuzz.sh: no $hostile; seeding without hostile inputs" >&2
fi

# 1 GiB: pavscan's memory budget, for the whole process and for any one allocation.
"$build/bin/pavscan_input_fuzzer" -max_total_time="$seconds" -rss_limit_mb=1024 -malloc_limit_mb=1024 -timeout=10 \
  -dict=fuzz/pavscan_input.dict -print_final_stats=1 -artifact_prefix="$build/crashes/" "$build/corpus" "$seeds"
