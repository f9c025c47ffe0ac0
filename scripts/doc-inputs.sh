#!/usr/bin/env bash
# Makes the pictures and recordings the documents' samples read, in FOLDER, with FFmpeg:
# a still of the start code (JPEG, 4:2:0), a short scenario (start code held 1500 ms and
# a stop code 500 ms, each closed by the plug-in's red fill, over a moving picture), and
# that scenario as hosts and recorders present it, and a text file named as a recording.
#   scripts/doc-inputs.sh FOLDER
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 FOLDER" >&2; exit 2; }
source "$(dirname "$0")/band_rows.sh"
cd "$1"
encode() { ffmpeg -v error -nostdin -y "$@"; }

encode -f lavfi -i color=c=0x606060:s=320x180 -vf "format=rgb24$(band_rows 1 start)" \
  -frames:v 1 -pix_fmt yuvj420p start.jpg
scenario="format=rgb24$(band_rows 'between(t,0.5,1.999)' start)$(band_fill 'between(t,2.0,2.033)' red)"
scenario+="$(band_rows 'between(t,2.5,2.999)' stop)$(band_fill 'between(t,3.0,3.033)' red)"
encode -f lavfi -i testsrc2=s=320x180:r=30:d=4 -vf "$scenario" -c:v ffv1 scenario.mkv
# 640x360 shown at 1364x768, halved: about 2.13 picture rows a band row, then H.264 4:2:0.
encode -i scenario.mkv -vf scale=682:384:flags=bilinear -c:v libx264 -preset ultrafast -crf 18 \
  -pix_fmt yuv420p stretched.mp4
# 640x360 stretched sharply over a 1024x768 screen, captured at 1920x1080, at half the size:
# two scalers, each band row 2 to 5 picture rows in a pattern.
encode -i scenario.mkv -vf scale=512:384:flags=neighbor,scale=960:540:flags=bilinear -c:v ffv1 -threads 4 \
  -slices 4 scaled-twice.mkv
encode -i scenario.mkv -vf pad=320:220:0:20 -c:v ffv1 -threads 4 -slices 4 letterboxed.mkv
encode -i scenario.mkv -vf scale=256:360,pad=400:360:72:0 -c:v ffv1 -threads 4 -slices 4 pillarboxed.mkv
encode -i scenario.mkv -vf scale=320:360,interlace=scan=tff:lowpass=0 -c:v ffv1 -threads 4 -slices 4 interlaced.mkv
# 640x360 shown at 1364x768, recorded 32 rows deep: the band, 35 rows deep, cut off.
encode -i scenario.mkv -vf scale=iw:ih*768/360:flags=bilinear,crop=iw:32:0:0 -c:v ffv1 shallow.mkv
# Screenshots: a player's RGB of a 4:2:0 frame, the same expanded from video levels as if
# they were full range, and a frame stretched x2.
encode -ss 1 -i scenario.mkv -vf format=yuv420p,scale=out_range=full,format=rgb24 -frames:v 1 screenshot.png
encode -ss 1 -i scenario.mkv -vf format=yuv420p,scale=in_range=full:out_range=full,format=rgb24 -frames:v 1 \
  washed-out.png
encode -ss 1 -i scenario.mkv -vf scale=640:360 -frames:v 1 stretched.png
# A frame squeezed to 0.4 rows a band row: too few rows to tell the band's apart.
encode -ss 1 -i scenario.mkv -vf scale=320:72 -frames:v 1 squeezed.png
# A text file named as a recording, for a read of several files that one of them fails.
printf 'not a recording\n' >broken.mkv
