#!/usr/bin/env bash
# Makes the hostile inputs pavscan must survive, one file per class, named after it:
#
#   tests/hostile/make_inputs.sh OUTDIR [small|full]      (default small)
#
# "full" has the sizes testers reported; "small" is the same construction scaled down, so
# that a run with a small memory budget (64 MiB) meets the same defence within a fraction
# of a second. A class whose file is already in OUTDIR is kept (delete it to make it anew),
# so give each scale a folder of its own.
#
# Class                     what it holds (full; small)
# mp4_sample_table          MP4 of ~600 bytes whose constant-size sample table claims
#                           89 million samples: a 2.1 GB index (6 million: 137 MiB)
# mp4_sample_table_4tracks  four such tracks (four of 1.5 million: 34 MiB each, 137 together)
# apng_large                APNG, 9984x10016 16-bit RGBA, 6 frames (3000x3000, 3 frames)
# h264_large                H.264 9984x10016, 30 frames, beyond every level (4096x4096, 8)
# jpegxl_large              JPEG XL 9984x10016, 16-bit RGB (3000x3000)
# exr_float                 EXR 9984x10016, 32-bit float RGB (3000x3000)
# png_ztxt                  PNG 1x1 with 190 zTXt chunks of 10 MiB text each, 2 MB (16 chunks)
# mov_cmov                  QuickTime whose compressed movie header inflates to 2 GB (128 MiB)
# png_10000                 PNG of exactly the pixel limit, 10000x10000 RGB; to be accepted
#                           (10000x10000 one bit a pixel)
# y411_raw                  raw Y411 (uyyvyy411) in MKV, 2 frames 65532x16 (64x16)
# mkv_long_audio            MKV and WebM: 3 s of picture with a start code, 60 s of sound;
#                           complete, not truncated (this and the next three: both scales)
# mp3_cover, m4a_cover      MP3 and M4A with a PNG cover whose top 16 rows spell a start code
# timestamps_backwards      MPEG-TS of two 3 s runs cut together, a start code in each: the
#                           timestamps go back 3 s half-way
# normal_clip               an ordinary H.264 clip, 1080p 3 s (320x240 2 s), start code at
#                           1-2 s: the baseline, and the clip for --threads
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:?usage: make_inputs.sh OUTDIR [small|full]}"
scale="${2:-small}"
case "$scale" in small | full) ;; *) echo "make_inputs.sh: scale is small or full, not $scale" >&2; exit 2 ;; esac
source "$here/../../scripts/band_rows.sh"

mkdir -p "$out"
work=$(mktemp -d "$out/.making.XXXXXX")
trap 'rm -rf "$work"' EXIT

# at_scale SMALL FULL: the value for the scale asked.
at_scale() { if [ "$scale" = full ]; then echo "$2"; else echo "$1"; fi; }

ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }

# --- Bytes -----------------------------------------------------------------------------

# Big-endian numbers of 16 and 32 bits (printf -v: no subshell, for the thousands of them).
be16() { local e; printf -v e '\\x%02x' $(($1 >> 8 & 255)) $(($1 & 255)); printf '%b' "$e"; }
be32() {
  local e
  printf -v e '\\x%02x' $(($1 >> 24 & 255)) $(($1 >> 16 & 255)) $(($1 >> 8 & 255)) $(($1 & 255))
  printf '%b' "$e"
}
zeros() { head -c "$1" /dev/zero; }

# box TYPE: an ISO/QuickTime box of TYPE around standard input. Each runs in a pipeline's
# subshell of its own, whose process id names its scratch file.
box() {
  local body="$work/body.$BASHPID"
  cat >"$body"
  be32 $(($(wc -c <"$body") + 8))
  printf '%s' "$1"
  cat "$body"
}

# zlib_of COUNT BYTE: a zlib stream of COUNT bytes of value BYTE: gzip's deflate data
# between a zlib header and the Adler-32 of those bytes (1 + BYTE * COUNT, and the sum
# of the running sums).
zlib_of() {
  local count=$1 byte=$2
  local a=$(((1 + byte * count) % 65521))
  local b=$(((count % 65521 + (count * (count + 1) / 2 % 65521) * byte) % 65521))
  printf '\x78\xda'
  zeros "$count" | tr '\0' "\\$(printf %03o "$byte")" | gzip -9 | tail -c +11 | head -c -8
  be32 $((b << 16 | a))
}

# The CRC-32 of standard input (PNG's and gzip's), from gzip's trailer.
crc32() { gzip -1 | tail -c 8 | head -c 4 | od --endian=little -An -tu4 | tr -d ' '; }

# png_chunk TYPE: a PNG chunk of TYPE around standard input.
png_chunk() {
  local body="$work/body.$BASHPID"
  { printf '%s' "$1"; cat; } >"$body"
  be32 $(($(wc -c <"$body") - 4))
  cat "$body"
  be32 "$(crc32 <"$body")"
}

# --- Pictures --------------------------------------------------------------------------

# A moving test picture whose band spells the start code while ENABLE holds.
start_code_filter() { printf 'format=rgb24%s' "$(band_rows "$1" start)"; }

# solid SIZE FRAMES PIXEL_FORMAT OUTPUT-OPTIONS... FILE: grey frames, which compress to little.
solid() {
  local size=$1 frames=$2 format=$3
  shift 3
  ff -f lavfi -i "color=c=gray:s=$size:r=10" -frames:v "$frames" -pix_fmt "$format" "$@"
}

large() { at_scale "$1" 9984x10016; }

# --- MP4 sample tables -----------------------------------------------------------------

unity_matrix() { be32 0x10000; zeros 12; be32 0x10000; zeros 12; be32 0x40000000; }

# video_trak ID SAMPLES: a 4x4 RGB track of SAMPLES frames of 48 bytes each, all in one
# chunk at byte 32 (the first sample is there; the rest lie past the end).
video_trak() {
  local id=$1 samples=$2
  {
    { be32 3; be32 0; be32 0; be32 "$id"; be32 0; be32 "$samples"; zeros 12; be16 0; be16 0
      unity_matrix; be32 $((4 << 16)); be32 $((4 << 16)); } | box tkhd
    {
      { be32 0; be32 0; be32 0; be32 25; be32 "$samples"; be16 0x55c4; be16 0; } | box mdhd
      { be32 0; be32 0; printf vide; zeros 13; } | box hdlr
      {
        { be32 1; zeros 8; } | box vmhd
        { { be32 0; be32 1; be32 1 | box 'url '; } | box dref; } | box dinf
        {
          { be32 0; be32 1
            { zeros 6; be16 1; zeros 16; be16 4; be16 4; be32 0x480000; be32 0x480000; be32 0; be16 1
              zeros 32; be16 24; be16 0xffff; } | box 'raw '; } | box stsd
          { be32 0; be32 1; be32 "$samples"; be32 1; } | box stts
          { be32 0; be32 1; be32 1; be32 "$samples"; be32 1; } | box stsc
          { be32 0; be32 48; be32 "$samples"; } | box stsz
          { be32 0; be32 1; be32 32; } | box stco
        } | box stbl
      } | box minf
    } | box mdia
  } | box trak
}

# mp4_of TRACKS SAMPLES: ftyp (24 bytes), mdat holding one sample, then the moov.
mp4_of() {
  local tracks=$1 samples=$2 id
  { printf isom; be32 0x200; printf isommp41; } | box ftyp
  zeros 48 | tr '\0' '\200' | box mdat
  {
    { be32 0; be32 0; be32 0; be32 25; be32 "$samples"; be32 0x10000; be16 0x100; zeros 10
      unity_matrix; zeros 24; be32 $((tracks + 1)); } | box mvhd
    for ((id = 1; id <= tracks; ++id)); do video_trak "$id" "$samples"; done
  } | box moov
}

# --- Classes: each writes $new/CLASS.* -------------------------------------------------

mp4_sample_table() { mp4_of 1 "$(at_scale 6000000 89000000)" >"$new/mp4_sample_table.mp4"; }

mp4_sample_table_4tracks() { mp4_of 4 "$(at_scale 1500000 89000000)" >"$new/mp4_sample_table_4tracks.mp4"; }

# Each frame is whole and replaces the last (dispose none, blend source). Its rows are all
# zeros, filter bytes included (transparent black), so one zlib stream of zeros serves every
# frame; ffmpeg's encoder would spend minutes trying blends of 800 MB frames, and blended
# 16-bit frames are beyond FFmpeg's decoder.
apng_of() {
  local width=$1 height=$2 frames=$3 frame
  zlib_of $((height * (1 + width * 8))) 0 >"$work/frame.zlib"
  printf '\x89PNG\r\n\x1a\n'
  { be32 "$width"; be32 "$height"; printf '\x10\x06\0\0\0'; } | png_chunk IHDR   # 16-bit RGBA
  { be32 "$frames"; be32 0; } | png_chunk acTL
  for ((frame = 0; frame < frames; ++frame)); do
    # Sequence numbers: fcTL 0, then fcTL 2n-1 and fdAT 2n for frame n.
    { be32 $((frame ? 2 * frame - 1 : 0)); be32 "$width"; be32 "$height"; be32 0; be32 0; be16 1; be16 10
      printf '\0\0'; } | png_chunk fcTL   # 1/10 s, dispose none, blend source
    if ((frame == 0)); then
      png_chunk IDAT <"$work/frame.zlib"
    else
      { be32 $((2 * frame)); cat "$work/frame.zlib"; } | png_chunk fdAT
    fi
  done
  png_chunk IEND </dev/null
}

# Six frames in flight at once take the 4.9 GB testers saw; one thread holds two.
apng_large() {
  local size
  size=$(large 3000x3000)
  apng_of "${size%x*}" "${size#*x}" "$(at_scale 3 6)" >"$new/apng_large.png"
}

# x264 codes a picture beyond every level of H.264, with a warning (not shown). Thirty
# frames keep every frame thread busy.
h264_large() {
  solid "$(large 4096x4096)" "$(at_scale 8 30)" yuv420p -c:v libx264 -preset ultrafast -tune zerolatency \
    -threads 4 "$new/h264_large.mkv"
}

# Debian's FFmpeg reads JPEG XL through libjxl; a build without it has nothing to test.
jpegxl_large() {
  if [[ $(ffmpeg -hide_banner -decoders 2>/dev/null) != *libjxl* ]]; then
    echo "make_inputs.sh: no jpegxl_large: this FFmpeg has no libjxl" >&2
    return
  fi
  solid "$(large 3000x3000)" 1 rgb48le -c:v libjxl -effort 1 -distance 0 -f image2 "$new/jpegxl_large.jxl"
}

exr_float() {
  solid "$(large 3000x3000)" 1 gbrpf32le -c:v exr -format float -compression zip16 "$new/exr_float.exr"
}

# Each chunk has a keyword of its own, so the texts pile up rather than replace each other.
png_ztxt() {
  local chunks i
  chunks=$(at_scale 16 190)
  # The colour source, 4:2:0, makes no 1x1 picture.
  ff -f lavfi -i color=c=gray:s=2x2 -frames:v 1 -vf format=rgb24,crop=1:1 "$work/1x1.png"
  zlib_of $((10 << 20)) 97 >"$work/text.zlib"
  {
    head -c -12 "$work/1x1.png"   # all but IEND
    for ((i = 0; i < chunks; ++i)); do
      { printf 'Comment%d\0\0' "$i"; cat "$work/text.zlib"; } | png_chunk zTXt
    done
    tail -c 12 "$work/1x1.png"
  } >"$new/png_ztxt.png"
}

# The header inflates to zeros: one atom of size 0, which runs to the end, is skipped.
mov_cmov() {
  local claimed
  claimed=$(at_scale $((128 << 20)) 2000000000)
  zlib_of "$claimed" 0 >"$work/moov.zlib"
  {
    { printf 'qt  '; be32 0x200; printf 'qt  '; } | box ftyp
    {
      {
        printf zlib | box dcom
        { be32 "$claimed"; cat "$work/moov.zlib"; } | box cmvd
      } | box cmov
    } | box moov
  } >"$new/mov_cmov.mov"
}

# Small: the same pixel count at one bit a pixel, a 12 MiB frame.
png_10000() { solid 10000x10000 1 "$(at_scale monob rgb24)" "$new/png_10000.png"; }

# Two grey frames of U Y Y V Y Y bytes, copied into Matroska as they are.
y411_raw() {
  local width
  width=$(at_scale 64 65532)
  zeros $((2 * width * 16 * 3 / 2)) | tr '\0' '\200' >"$work/y411.raw"
  ff -f rawvideo -pix_fmt uyyvyy411 -s "${width}x16" -r 25 -i "$work/y411.raw" -c copy "$new/y411_raw.mkv"
}

mkv_long_audio() {
  local picture=(-f lavfi -i testsrc2=s=320x240:r=30:d=3 -f lavfi -i sine=d=60
    -vf "$(start_code_filter 'between(t,0.5,2.5)')")
  ff "${picture[@]}" -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a flac "$new/mkv_long_audio.mkv"
  ff "${picture[@]}" -c:v libvpx-vp9 -deadline realtime -cpu-used 8 -pix_fmt yuv420p -c:a libopus \
    "$new/mkv_long_audio.webm"
}

cover() {
  [ -s "$work/cover.png" ] ||
    ff -f lavfi -i testsrc2=s=320x320 -frames:v 1 -vf "$(start_code_filter 1)" "$work/cover.png"
}

mp3_cover() {
  cover
  ff -f lavfi -i sine=d=5 -i "$work/cover.png" -map 0 -map 1 -c:a libmp3lame -c:v copy \
    -disposition:v attached_pic -id3v2_version 3 "$new/mp3_cover.mp3"
}

m4a_cover() {
  cover
  ff -f lavfi -i sine=d=5 -i "$work/cover.png" -map 0 -map 1 -c:a aac -c:v copy \
    -disposition:v attached_pic "$new/m4a_cover.m4a"
}

# Each run starts its own timestamps (at 1.4 s), so the second goes back to the first's start.
timestamps_backwards() {
  local run
  for run in 1 2; do
    ff -f lavfi -i testsrc2=s=320x240:r=30:d=3 -vf "$(start_code_filter 'between(t,1,2)')" \
      -c:v libx264 -preset ultrafast -pix_fmt yuv420p -f mpegts "$work/run$run.ts"
  done
  cat "$work/run1.ts" "$work/run2.ts" >"$new/timestamps_backwards.ts"
}

normal_clip() {
  ff -f lavfi -i "testsrc2=s=$(at_scale 320x240 1920x1080):r=30:d=$(at_scale 2 3)" \
    -vf "$(start_code_filter 'between(t,1,2)'),format=yuv420p" -c:v libx264 -preset veryfast -crf 18 \
    "$new/normal_clip.mkv"
}

# --- Making ----------------------------------------------------------------------------

classes=(mp4_sample_table mp4_sample_table_4tracks apng_large h264_large jpegxl_large exr_float png_ztxt
  mov_cmov png_10000 y411_raw mkv_long_audio mp3_cover m4a_cover timestamps_backwards normal_clip)

new="$work/new"
mkdir -p "$new"
for class in "${classes[@]}"; do
  compgen -G "$out/$class.*" >/dev/null && continue
  [ "$scale" = full ] && echo "making $out/$class (full)" >&2
  "$class"
  if compgen -G "$new/$class.*" >/dev/null; then mv "$new/$class".* "$out/"; fi
done
