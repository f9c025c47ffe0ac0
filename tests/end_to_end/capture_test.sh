#!/usr/bin/env bash
# The codes as a capture device sees them. While pavhost runs its default scenario on
# the screen, FFmpeg's X11 grabber records the top of the screen twice from one grab
# (lossless, and H.264 4:2:0 at an ordinary quality) and pavscan watches it live.
# Every code pavhost's own monitor saw must be found by pavscan, in order, in both
# recordings and live, each held as long as pavhost saw it.
#   capture_test.sh BUILD_DIR PAVSCAN OUT_DIR
# Runs in the X display named by DISPLAY (xvfb-run's); OUT_DIR keeps the recordings.
set -euo pipefail

build=$1 pavscan=$2 out=$3
here=$(dirname "$0")
rate=60
# What a busy machine may add to one frame period between two clocks, in ms.
margin_ms=100
# How far a hold itself may run over its fixed time on a busy machine, in ms: the plug-in
# sleeps its hold and then locks the screen, and under load (seen on 2 cores: holds of
# 1632 ms and 632 ms) both run late. pavscan's and pavhost's views of one hold still
# agree within margin_ms.
hold_slack_ms=250
# The default scenario's codes: the live watch starts before pavhost can tell them.
scenario_codes=start,start,stop:500,start,stop:500,interlace,stop:1500

[ -n "${DISPLAY:-}" ] || { echo "capture_test: no X display (run it under xvfb-run)" >&2; exit 1; }
rm -rf "$out" && mkdir -p "$out"

pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT

# The screen's size as the grabber reports it: its stream line reads "bgr0, 1024x768, ...".
size=$(ffmpeg -hide_banner -f x11grab -i "$DISPLAY" -frames:v 1 -f null - 2>&1 |
       grep -o -m1 ', [0-9]*x[0-9]*,' | tr -d ', ') || true
[ -n "$size" ] || { echo "capture_test: the X11 grabber cannot read $DISPLAY" >&2; exit 1; }
region="${size%x*}x32"
echo "screen $size: recording the top $region at $rate frames/s"

"$pavscan" --format x11grab --input-option framerate=$rate --input-option video_size="$region" \
  --json --tolerance $hold_slack_ms --expect "$scenario_codes" "$DISPLAY+0,0" >"$out/live.jsonl" &
live=$!; pids+=("$live")

# One grab, two recordings. Its stdin is a FIFO, so that "q" ends it and finalises both.
# H.264 as a live screen capture encodes it: x264's default quality (crf 23) with the
# preset real-time capture uses. Slower presets' sub-pixel motion search can blend a
# band row with its neighbour for part or all of a 500 ms code; pavscan then reads
# none rather than guess.
mkfifo "$out/grabber-keys"
exec 3<>"$out/grabber-keys"
ffmpeg -hide_banner -loglevel error -nostats -progress "$out/grabber-progress" \
  -f x11grab -framerate $rate -video_size "$region" -i "$DISPLAY+0,0" \
  -map 0 -c:v ffv1 "$out/lossless.mkv" \
  -map 0 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -crf 23 "$out/h264.mkv" <&3 2>"$out/grabber.log" &
grabber=$!; pids+=("$grabber")

# pavhost starts once the grabber has frames.
for _ in $(seq 300); do
  grep -q '^frame=[1-9]' "$out/grabber-progress" 2>/dev/null && break
  kill -0 $grabber 2>/dev/null || break
  sleep 0.1
done
grep -q '^frame=[1-9]' "$out/grabber-progress" ||
  { echo "capture_test: the grabber recorded nothing" >&2; cat "$out/grabber.log" >&2; exit 1; }

status=0
"$build/wine-run.sh" "$build/bin/pavhost.exe" --target screen --json | tr -d '\r' >"$out/pavhost.jsonl" ||
  { echo "capture_test: pavhost failed" >&2; status=1; }

echo q >&3
wait $grabber || { echo "capture_test: the grabber ended badly" >&2; cat "$out/grabber.log" >&2; status=1; }
kill -INT $live
live_status=0; wait $live || live_status=$?

awk -f "$here/pavhost_sightings.awk" "$out/pavhost.jsonl" >"$out/pavhost.sightings"
# Each code with the hold it stands for, 500 or 1500 ms.
expected=$(awk '{ printf "%s%s:%d", (NR > 1 ? "," : ""), $1, ($3 < 1000 ? 500 : 1500) }' "$out/pavhost.sightings")
echo "pavhost's monitor saw: ${expected:-nothing}"
[ -n "$expected" ] || status=1

# pavscan's verdict passed, and each of its holds is pavhost's within a frame and the margin.
check() {   # name, pavscan's exit status, its JSON Lines
  local name=$1 verdict=$2 lines=$3
  awk -f "$here/pavscan_sightings.awk" "$lines" >"$lines.sightings"
  if [ "$verdict" -eq 0 ] &&
     paste -d' ' "$out/pavhost.sightings" "$lines.sightings" |
       awk -v limit=$((1000 / rate + 1 + margin_ms)) '
         NF != 6 || $1 != $4 || $3 - $6 > limit || $6 - $3 > limit { bad = 1 } END { exit bad }'; then
    echo "$name: passed"
    return
  fi
  status=1
  echo "$name: FAILED (pavscan's exit status $verdict)"
  echo "  pavhost saw (code, at ms, held ms):"; sed 's/^/    /' "$out/pavhost.sightings"
  echo "  pavscan saw (code, at ms, held ms):"; sed 's/^/    /' "$lines.sightings"
  echo "  pavscan said:"; sed 's/^/    /' "$lines"
}

for recording in lossless h264; do
  verdict=0
  "$pavscan" --json --tolerance $hold_slack_ms --expect "$expected" "$out/$recording.mkv" \
    >"$out/$recording.jsonl" || verdict=$?
  check "$recording recording" $verdict "$out/$recording.jsonl"
done
check "live watch" $live_status "$out/live.jsonl"
exit $status
