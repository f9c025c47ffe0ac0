#!/usr/bin/env bash
# The codes as a capture device sees them. While pavhost runs its default scenario on
# the screen, FFmpeg's X11 grabber records the top of the screen and pavscan reads the
# recordings. Every code pavhost's own monitor saw must be found by pavscan, in order,
# in every recording, each held as long as pavhost saw it.
#   capture_test.sh BUILD_DIR PAVSCAN OUT_DIR [TARGET]
# TARGET screen (the default): the plug-in paints the screen's top rows. They are
#   recorded twice from one grab (lossless, and H.264 4:2:0 at an ordinary quality)
#   and pavscan also watches them live.
# TARGET stretched: pavhost stretches surface B (640x360) across the whole screen, as a
#   video host shows its video, so each band row is several screen rows tall (2.13 on a
#   768-line screen, nearest-neighbour in Wine). The top quarter of the screen is
#   recorded losslessly and then encoded as H.264 at x264's defaults, and pavhost's own
#   check of what the screen showed must pass too.
# Runs in the X display named by DISPLAY (xvfb-run's); OUT_DIR keeps the recordings.
set -euo pipefail

build=$1 pavscan=$2 out=$3 target=${4:-screen}
here=$(dirname "$0")
source "$here/../../scripts/screen-recording.sh"
# How far a hold itself may run over its fixed time on a busy machine; pavscan's and
# pavhost's views of one hold still agree within a frame period and margin_ms.
hold_slack_ms=$(timing_budget CaptureHoldSlackMs)
margin_ms=$(timing_budget CaptureAgreementMs)

case $target in
  screen)    pavhost_options=(--target screen --json) ;;
  stretched) pavhost_options=(--target stretched --check --json) ;;
  *) echo "capture_test: TARGET is screen or stretched, not \"$target\"" >&2; exit 2 ;;
esac
[ -n "${DISPLAY:-}" ] || { echo "capture_test: no X display (run it under xvfb-run)" >&2; exit 1; }
rm -rf "$out" && mkdir -p "$out"

pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT

size=$(screen_size)
if [ "$target" = screen ]; then
  region="${size%x*}x32"
else
  # The stretched band takes 16/360 of the screen's height (rows 0 to 34 of 768), and
  # pavscan looks for a band in the top quarter of its frame: a frame of the screen's
  # top quarter holds it at any screen size. Even, for 4:2:0.
  region="${size%x*}x$(( ${size#*x} / 8 * 2 ))"
fi
echo "screen $size, pavhost ${pavhost_options[*]}: recording the top $region at $recording_rate frames/s"

grabber_outputs=(-map 0 -c:v ffv1 "$out/lossless.mkv")
if [ "$target" = screen ]; then
  # The live watch starts before pavhost can tell its codes: it expects the default scenario's.
  "$pavscan" --format x11grab --input-option framerate=$recording_rate --input-option video_size="$region" \
    --json --tolerance $hold_slack_ms --expect "$default_scenario_codes" "$DISPLAY+0,0" >"$out/live.jsonl" &
  live=$!; pids+=("$live")
  # H.264 as a live screen capture encodes it: x264's default quality (crf 23) with the
  # preset real-time capture uses. Slower presets' sub-pixel motion search can blend a
  # band row with its neighbour for part or all of a 500 ms code; pavscan then reads
  # none rather than guess.
  grabber_outputs+=(-map 0 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -crf 23 "$out/h264.mkv")
fi

# One grab for every recording; pavhost starts once it has frames.
recording_start "$out" "$region" "${grabber_outputs[@]}"
pids+=("$recording_grabber")

status=0
"$build/wine-run.sh" "$build/bin/pavhost.exe" "${pavhost_options[@]}" | tr -d '\r' >"$out/pavhost.jsonl" ||
  { echo "capture_test: pavhost failed:" >&2; grep '"summary"' "$out/pavhost.jsonl" >&2 || true; status=1; }

recording_stop "$out" || status=1
if [ "$target" = screen ]; then
  kill -INT $live
  live_status=0; wait $live || live_status=$?
fi
# What the grab lost: a measure, not a verdict (the holds below are the verdict).
ffprobe -v error -select_streams v -show_entries packet=pts_time -of csv=p=0 "$out/lossless.mkv" |
  sort -g | awk -v rate=$recording_rate -v dropped="$(sed -n 's/^drop_frames=//p' "$out/grabber-progress" | tail -1)" \
    -f "$here/frame_gaps.awk" || echo "capture_test: the lossless recording's frame times cannot be read" >&2

if [ "$target" = stretched ]; then
  # x264's defaults, encoded once the grab is over: encoding live on 2 cores held the
  # grab to as little as 56 frames/s (7% of the frames lost) and, in two runs of seven,
  # delayed pavhost's presenter past its check's bounds. The lossless recording holds
  # the frames that a live encode would have been given.
  ffmpeg -hide_banner -loglevel error -nostats -i "$out/lossless.mkv" \
    -c:v libx264 -preset medium -crf 23 -pix_fmt yuv420p "$out/h264.mkv" ||
    { echo "capture_test: the H.264 encode failed" >&2; exit 1; }
fi

awk -f "$here/pavhost_sightings.awk" "$out/pavhost.jsonl" >"$out/pavhost.sightings"
# Each code with the hold it stands for, 500 or 1500 ms.
expected=$(awk '{ printf "%s%s:%d", (NR > 1 ? "," : ""), $1, ($3 < 1000 ? 500 : 1500) }' "$out/pavhost.sightings")
echo "pavhost's monitor saw: ${expected:-nothing}"
[ -n "$expected" ] || status=1

# pavscan's verdict passed, and each of its holds is pavhost's within a frame and the margin.
check() {   # name, pavscan's exit status, its JSON Lines
  local name=$1 verdict=$2 lines=$3 worst
  awk -f "$here/pavscan_sightings.awk" "$lines" >"$lines.sightings"
  if worst=$(paste -d' ' "$out/pavhost.sightings" "$lines.sightings" |
               awk -v limit=$((1000 / recording_rate + 1 + margin_ms)) -f "$here/hold_differences.awk") &&
     [ "$verdict" -eq 0 ]; then
    echo "$name: passed, holds within $worst ms of pavhost's"
    return
  fi
  status=1
  echo "$name: FAILED (pavscan's exit status $verdict)"
  echo "  pavhost saw (code, at ms, held ms):"; sed 's/^/    /' "$out/pavhost.sightings"
  echo "  pavscan saw (code, at ms, held ms):"; sed 's/^/    /' "$lines.sightings"
  echo "  pavscan said:"; sed 's/^/    /' "$lines"
}

# Each recording's strip shows, frame by frame, the code read or the top rows where none was.
for recording in lossless h264; do
  verdict=0
  "$pavscan" --json --tolerance $hold_slack_ms --expect "$expected" --strip "$out/$recording-strip.png" \
    "$out/$recording.mkv" >"$out/$recording.jsonl" || verdict=$?
  check "$recording recording" $verdict "$out/$recording.jsonl"
done
[ "$target" != screen ] || check "live watch" $live_status "$out/live.jsonl"
exit $status
