#!/usr/bin/env bash
# Prints how fast pavscan reads a recording beside ffmpeg merely decoding it, with the
# same number of threads, and how much longer it takes writing every frame's record
# (--frames FILE.jsonl, the larger format) or a report page (--report FILE.html): 1080p60 H.264 files with the plug-in's band painted over a
# moving test picture at times, at the top rows (60 s) and stretched x1.5 as a video host
# shows a 1280x720 surface (10 s), one with no band at all (10 s), and a 5 s 2160p60 FFV1
# file with the band. The files are made once and kept in BUILD_DIR/bench-media.
#
#   bench/pavscan_speed.sh [BUILD_DIR]      (default build-native; THREADS, ROUNDS and FILES, the names of
#                                            the files to time, from the environment; MEDIA_ONLY=1
#                                            makes the files and times nothing)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-native}"
threads="${THREADS:-$(nproc)}"
rounds="${ROUNDS:-3}"
media="$build/bench-media"
pavscan="$build/bin/pavscan"
goal=0.95
extra_goal=10   # per cent longer at most with --frames or --report

# Arithmetic and comparisons of decimals.
calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }
holds() { awk "BEGIN { exit !($1) }"; }

source scripts/band_rows.sh

# Frames a..b (counted from 0, both included), one expression.
during() {
  printf 'between(n,%d,%d)' "$1" "$2"
}

# What the plug-in shows, every 5 s at 60 fps: on a surface the start code for 1.5 s and
# the stop code for 0.5 s, each closed by one red frame; in the overlay window a white
# band, the interlace code for 1.5 s and a black band, two frames each.
band_filters() {
  local seconds=$1 start="" stop="" interlace="" red="" white="" black="" at
  for ((at = 0; at + 300 <= seconds * 60; at += 300)); do
    start+="+$(during $((at + 30)) $((at + 119)))"
    red+="+$(during $((at + 120)) $((at + 120)))"
    stop+="+$(during $((at + 150)) $((at + 179)))"
    red+="+$(during $((at + 180)) $((at + 180)))"
    white+="+$(during $((at + 198)) $((at + 199)))"
    interlace+="+$(during $((at + 200)) $((at + 289)))"
    black+="+$(during $((at + 290)) $((at + 291)))"
  done
  band_rows "${start#+}" start
  band_rows "${interlace#+}" interlace
  band_rows "${stop#+}" stop
  band_fill "${red#+}" red
  band_fill "${white#+}" white
  band_fill "${black#+}" black
}

# make_file NAME SIZE SECONDS FILTERS CODEC_OPTIONS...: testsrc2 through FILTERS.
make_file() {
  local name=$1 size=$2 seconds=$3 filters=$4
  shift 4
  [ -s "$media/$name" ] && return
  mkdir -p "$media"
  echo "making $media/$name (once)" >&2
  ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=$size:rate=60:duration=$seconds" \
    -vf "$filters" -threads "$threads" "$@" "$media/$name.part.mkv"
  mv "$media/$name.part.mkv" "$media/$name"
}

bt709_420="scale=out_color_matrix=bt709:out_range=tv,format=yuv420p"
h264=(-c:v libx264 -preset veryfast -crf 18 -colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv)
make_file h264-1080p60-60s.mkv 1920x1080 60 "format=rgb24$(band_filters 60),$bt709_420" "${h264[@]}"
make_file h264-1080p60-stretched-10s.mkv 1280x720 10 \
  "format=rgb24$(band_filters 10),scale=1920:1080:flags=bicubic,$bt709_420" "${h264[@]}"
make_file h264-1080p60-no-band-10s.mkv 1920x1080 10 "format=rgb24,$bt709_420" "${h264[@]}"
make_file ffv1-2160p60-5s.mkv 3840x2160 5 "format=rgb24$(band_filters 5),format=bgr0" -c:v ffv1 -level 3 -slices 24
[ -z "${MEDIA_ONLY:-}" ] || exit 0

frames_of() {
  ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$1"
}

# One run of a command, in seconds; empty when it failed.
# pavscan says 1 when it found no code: a finished read all the same.
seconds_of() {
  local begin took status=0
  begin=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || status=$?
  took=$(calc "$EPOCHREALTIME - $begin")
  if [ "$status" -gt 1 ]; then
    echo "  $* exited with $status" >&2
    return
  fi
  echo "$took"
}

# The lesser of a best so far (empty for none yet) and a new time.
least() {
  if [ -z "$1" ] || holds "$2 < $1"; then echo "$2"; else echo "$1"; fi
}

# What pavscan's summary says it read: "6 codes", "no code".
codes_read() {
  [ "$missing" = 0 ] || return 0
  "$pavscan" --threads "$threads" "$1" 2>/dev/null | sed -n 's/^summary: \([0-9]* codes\{0,1\}\|no code\).*/\1/p'
}

echo "pavscan beside ffmpeg decoding alone (ffmpeg -threads N -i FILE -f null -), $threads threads," \
     "best of $rounds runs each, in turns; goal: pavscan at least ${goal}x ffmpeg's frame rate, and at" \
     "most ${extra_goal}% longer with --frames or --report"
# The runs beside the plain one, as their options.
extras=("--frames $media/frames.jsonl" "--report $media/report.html")
printf '%-32s %7s %12s %12s %7s %7s %9s %7s %9s %7s  %s\n' file frames "ffmpeg fps" "pavscan fps" ratio goal \
  "--frames" goal "--report" goal "pavscan read"
missing=0
[ -x "$pavscan" ] || { echo "(no $pavscan yet: build it, e.g. cmake --build $build --target pavscan)"; missing=1; }
for name in ${FILES:-h264-1080p60-60s.mkv h264-1080p60-stretched-10s.mkv h264-1080p60-no-band-10s.mkv ffv1-2160p60-5s.mkv}; do
  file="$media/$name"
  cat "$file" >/dev/null   # both read it from the page cache
  frames=$(frames_of "$file")
  # The best of each, run in turns, so that a change in the machine's load falls on both alike.
  ffmpeg_s="" pavscan_s="" extra_s=("" "") failed=0
  for ((round = 0; round < rounds; ++round)); do
    took=$(seconds_of ffmpeg -nostdin -hide_banner -threads "$threads" -i "$file" -f null -)
    [ -n "$took" ] || exit 1
    ffmpeg_s=$(least "$ffmpeg_s" "$took")
    if [ "$missing" = 0 ] && [ "$failed" = 0 ]; then
      took=$(seconds_of "$pavscan" --threads "$threads" "$file")
      if [ -n "$took" ]; then pavscan_s=$(least "$pavscan_s" "$took"); else failed=1; fi
      for e in "${!extras[@]}"; do
        # Each extra is an option and its file, split as words.
        took=$(seconds_of "$pavscan" --threads "$threads" ${extras[$e]} "$file")
        if [ -n "$took" ]; then extra_s[e]=$(least "${extra_s[e]}" "$took"); else failed=1; fi
      done
    fi
  done
  ffmpeg_fps=$(calc "$frames / $ffmpeg_s")
  pavscan_fps="" ratio="" verdict="-" extra_cells=()
  if [ "$missing" = 0 ]; then
    if [ "$failed" = 0 ]; then
      pavscan_fps=$(calc "$frames / $pavscan_s")
      ratio=$(calc "$pavscan_fps / $ffmpeg_fps")
      verdict=$(holds "$ratio >= $goal" && echo met || echo missed)
      for e in "${!extras[@]}"; do
        longer=$(calc "(${extra_s[e]} / $pavscan_s - 1) * 100")
        extra_cells+=("$(printf '%+.1f%%' "$longer")" "$(holds "$longer <= $extra_goal" && echo met || echo missed)")
      done
    else
      verdict=failed extra_cells=(- failed - failed)
    fi
  fi
  [ ${#extra_cells[@]} -gt 0 ] || extra_cells=(- - - -)
  printf '%-32s %7d %12.0f %12s %7s %7s %9s %7s %9s %7s  %s\n' "$(basename "$file")" "$frames" "$ffmpeg_fps" \
    "$([ -n "$pavscan_fps" ] && printf '%.0f' "$pavscan_fps" || echo -)" \
    "$([ -n "$ratio" ] && printf '%.2fx' "$ratio" || echo -)" "$verdict" "${extra_cells[@]}" "$(codes_read "$file")"
done
exit $missing
