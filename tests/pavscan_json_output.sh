#!/usr/bin/env bash
# pavscan's --json output on real inputs, held against docs/json.md by json_lines_check.cmake:
#   tests/pavscan_json_output.sh PAVSCAN WORKDIR
# A video with a code at the top rows and --expect, the same band stretched twice as tall
# (read away from the top rows), a still picture, and inputs that read no code, each for
# its own reason; every frame's record; a live input.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
pavscan="${1:?usage: pavscan_json_output.sh PAVSCAN WORKDIR}"
work="${2:?usage: pavscan_json_output.sh PAVSCAN WORKDIR}"
source "$here/../scripts/band_rows.sh"
mkdir -p "$work"

ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
codes="$(band_rows 'between(t,0.5,1.999)' start)$(band_rows 'between(t,2.5,2.999)' stop)"
ff -f lavfi -i "color=c=gray:s=64x32:r=30:d=4,format=rgb24${codes}" -c:v ffv1 "$work/top.mkv"
ff -i "$work/top.mkv" -vf scale=64:64:flags=neighbor -c:v ffv1 "$work/stretched.mkv"
ff -i "$work/top.mkv" -ss 1 -frames:v 1 "$work/still.png"
# Stretched twice as tall, then cut to its top 16 rows: a band cut off by the picture's foot.
ff -i "$work/top.mkv" -vf scale=64:64:flags=neighbor,crop=64:16:0:0 -c:v ffv1 "$work/cut.mkv"
ff -f lavfi -i "color=c=gray:s=64x32:r=30:d=1" -c:v ffv1 "$work/plain.mkv"
# A band whose row 14 is blue, which no code holds.
ff -f lavfi -i "color=c=gray:s=64x32,format=rgb24$(band_rows 1 start),drawbox=x=0:y=14:w=iw:h=1:t=fill:color=blue" \
  -frames:v 1 "$work/blue.png"

# held FILE: pavscan's JSON Lines in FILE as the document says.
held() {
  cmake -DDOC="$here/../docs/json.md" -DTOOL=pavscan -DOUTPUT="$1" -P "$here/json_lines_check.cmake"
}
# check NAME ARGUMENTS...: pavscan's output for ARGUMENTS (its status aside) as the document says.
check() {
  local name=$1
  shift
  "$pavscan" --json "$@" >"$work/$name.jsonl" || [ $? -eq 1 ]
  held "$work/$name.jsonl"
}
check top --expect start,stop:500 "$work/top.mkv"
# Every frame's record, in a file and among the sightings on standard output.
check top_frames --frames "$work/top_records.jsonl" "$work/top.mkv"
held "$work/top_records.jsonl"
check frames_stream --frames - "$work/stretched.mkv"
# A live input, paced as a device gives its frames: its sightings and frames have a wall clock.
live="color=c=gray:s=64x32:r=30:d=1,format=rgb24$(band_rows 'between(t,0.3,0.6)' start),realtime"
check live --frames "$work/live_records.jsonl" --format lavfi "$live"
held "$work/live_records.jsonl"
grep -q '"wall_clock":' "$work/live.jsonl" || { echo "no wall_clock in $work/live.jsonl" >&2; exit 1; }
check expect_failed --expect stop "$work/top.mkv"
check stretched "$work/stretched.mkv"
check still "$work/still.png"
check cut "$work/cut.mkv"
check plain "$work/plain.mkv"
check blue "$work/blue.png"
check blue_top_rows --geometry exact "$work/blue.png"
# Several files, one of them unreadable (exit status 2): a summary each, naming its file.
printf 'not a recording\n' >"$work/unreadable.mkv"
status=0
"$pavscan" --json --expect start,stop:500 "$work/top.mkv" "$work/plain.mkv" "$work/still.png" "$work/unreadable.mkv" \
  >"$work/several.jsonl" 2>/dev/null || status=$?
[ "$status" -eq 2 ] || { echo "several files: exit status $status, not 2" >&2; exit 1; }
held "$work/several.jsonl"

# The checker itself: each of these lines, from a good one by one fault, must be refused.
good='{"kind":"summary","code_count":1,"codes":["start"],"transitions":0,"frames":1,"duration_s":0.0400,"away_from_top":null,"reason":null}'
faults=(
  "${good%\}},\"extra\":1}"                       # a field the document does not name
  "${good/\"duration_s\"/\"durationS\"}"          # camelCase
  "${good/,\"frames\":1/}"                        # an always field missing
  "${good/\"frames\":1/\"frames\":1.0}"           # a count that is not an integer
  "${good/\"away_from_top\":null/\"away_from_top\":{\"codes\":1}}"   # a nested object short
  "${good/\"kind\":\"summary\",/}"                # no kind
  "{\"code_count\":1,${good#\{}"                  # kind not first
  "${good/summary/sumary}"                        # a kind not documented
  "${good%\}}"                                    # not JSON
)
for fault in "${faults[@]}"; do
  printf '%s\n%s\n' "$good" "$fault" >"$work/fault.jsonl"
  if cmake -DDOC="$here/../docs/json.md" -DTOOL=pavscan -DOUTPUT="$work/fault.jsonl" \
    -P "$here/json_lines_check.cmake" >"$work/fault.log" 2>&1; then
    echo "json_lines_check.cmake took a faulty line: $fault" >&2
    exit 1
  fi
done
printf '%s\n' "$good" >"$work/good.jsonl"
held "$work/good.jsonl"
