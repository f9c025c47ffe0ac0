#!/usr/bin/env bash
# Prints how fast pavscan reads a folder of 8 copies of the 60 s 1080p60 H.264 benchmark
# file (bench/pavscan_speed.sh makes it in BUILD_DIR/bench-media) with --jobs 1, 2, 4 and
# its default, beside 8 ffmpeg decodes run side by side (ffmpeg -i FILE -f null -, each
# with its own threads), best of ROUNDS runs each, in turns. Goal: the folder read at
# least 0.9x as fast as the 8 decodes.
#
#   bench/pavscan_folder.sh [BUILD_DIR]      (default build-native; ROUNDS from the environment)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-native}"
rounds="${ROUNDS:-3}"
media="$build/bench-media"
pavscan="$build/bin/pavscan"
copies=8
goal=0.9

calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }
holds() { awk "BEGIN { exit !($1) }"; }

[ -x "$pavscan" ] || { echo "(no $pavscan yet: build it, e.g. cmake --build $build --target pavscan)"; exit 1; }
MEDIA_ONLY=1 bash bench/pavscan_speed.sh "$build"
source="$media/h264-1080p60-60s.mkv"
folder="$media/folder-of-$copies"
mkdir -p "$folder"
for ((i = 1; i <= copies; ++i)); do
  # Links, not copies: the same bytes for pavscan and ffmpeg alike, read from the page cache.
  ln -f "$source" "$folder/take$i.mkv" 2>/dev/null || cp "$source" "$folder/take$i.mkv"
done
cat "$source" >/dev/null
frames=$(ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets -of csv=p=0 \
  "$source")

# One timed run of a command, in seconds; empty when it failed. pavscan says 1 when a file
# showed no code: a finished read all the same.
seconds_of() {
  local begin status=0
  begin=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || status=$?
  if [ "$status" -gt 1 ]; then
    echo "  $* exited with $status" >&2
    return
  fi
  calc "$EPOCHREALTIME - $begin"
}

ffmpeg_side_by_side() {
  local file pid pids=() status=0
  for file in "$folder"/take*.mkv; do
    ffmpeg -nostdin -hide_banner -loglevel error -i "$file" -f null - &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || status=$?; done
  return $status
}

# The runs, each a label and its pavscan options.
labels=("ffmpeg, $copies side by side" "pavscan --jobs 1" "pavscan --jobs 2" "pavscan --jobs 4" "pavscan (default)")
options=("" "--jobs 1" "--jobs 2" "--jobs 4" "")
best=()
for ((round = 0; round < rounds; ++round)); do
  for index in "${!labels[@]}"; do
    if [ "$index" = 0 ]; then
      took=$(seconds_of ffmpeg_side_by_side)
    else
      # shellcheck disable=SC2086 # the options are words
      took=$(seconds_of "$pavscan" ${options[$index]} "$folder")
    fi
    [ -n "$took" ] || exit 1
    if [ -z "${best[$index]:-}" ] || holds "$took < ${best[$index]}"; then best[$index]=$took; fi
  done
done

# What the default run read: the files whose summary counts codes.
read_files=$("$pavscan" --json "$folder" 2>/dev/null | grep -c '"kind":"summary",.*"code_count":[1-9]' || true)

echo "pavscan reading a folder of $copies copies of $(basename "$source") ($frames frames each) on $(nproc)" \
     "processors, beside ffmpeg decoding the $copies files side by side; best of $rounds runs each, in turns;" \
     "goal: the default at least ${goal}x ffmpeg's frame rate"
printf '%-28s %9s %11s %7s %7s\n' run seconds "frames/s" ratio goal
for index in "${!labels[@]}"; do
  fps=$(calc "$copies * $frames / ${best[$index]}")
  ratio=$(calc "${best[0]} / ${best[$index]}")
  verdict="-"
  if [ "$index" = 4 ]; then verdict=$(holds "$ratio >= $goal" && echo met || echo missed); fi
  printf '%-28s %9.2f %11.0f %6.2fx %7s\n' "${labels[$index]}" "${best[$index]}" "$fps" "$ratio" "$verdict"
done
echo "files read with codes by the default run: $read_files of $copies"
