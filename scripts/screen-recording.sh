# Recording the screen with FFmpeg's X11 grabber while pavhost runs its default scenario,
# for scripts/run-in-display.sh and tests/end_to_end/capture_test.sh. Sourced by bash, in
# the X display that DISPLAY names.

# The default scenario's codes in the order the screen shows them with pavhost --target
# screen: the surface codes reach the screen only when surface B is the primary surface,
# while the interlace hooks' overlay window always does.
default_scenario_codes=start,start,stop:500,start,stop:500,interlace,stop:1500
recording_rate=60
recording_here=$(dirname "${BASH_SOURCE[0]}")

# The tests' timing budget NAME, in ms; the reason is beside it in the header.
timing_budget() {
  local ms
  ms=$(sed -n "s/.*$1 = \([0-9]*\);.*/\1/p" "$recording_here/../tests/timing_budgets.h")
  [ -n "$ms" ] || { echo "${0##*/}: no $1 in tests/timing_budgets.h" >&2; return 2; }
  printf '%s' "$ms"
}

# The screen's size, WxH, as the grabber reports it: its stream line reads "bgr0, 1024x768, ...".
screen_size() {
  local size
  size=$(ffmpeg -hide_banner -f x11grab -i "$DISPLAY" -frames:v 1 -f null - 2>&1 |
         grep -o -m1 ', [0-9]*x[0-9]*,' | tr -d ', ') || true
  [ -n "$size" ] || { echo "${0##*/}: the X11 grabber cannot read $DISPLAY" >&2; return 1; }
  printf '%s' "$size"
}

# recording_start DIR REGION OUTPUT...: grabs REGION (WxH from the screen's top left) at
# recording_rate frames/s into the OUTPUTs (FFmpeg's output options and files) in the
# background, and returns once frames arrive, so that what follows is recorded from its
# start. recording_grabber is FFmpeg's process id; DIR keeps its log and progress.
recording_start() {
  local dir=$1 region=$2
  # FFmpeg's stdin is a FIFO, so that "q" ends the grab and finalises the files.
  mkfifo "$dir/grabber-keys"
  exec {recording_keys}<>"$dir/grabber-keys"
  ffmpeg -hide_banner -loglevel error -nostats -progress "$dir/grabber-progress" \
    -f x11grab -framerate $recording_rate -video_size "$region" -i "$DISPLAY+0,0" \
    "${@:3}" <&$recording_keys 2>"$dir/grabber.log" &
  recording_grabber=$!
  for _ in $(seq 300); do
    grep -q '^frame=[1-9]' "$dir/grabber-progress" 2>/dev/null && return
    kill -0 $recording_grabber 2>/dev/null || break
    sleep 0.1
  done
  echo "${0##*/}: the grabber recorded nothing" >&2
  cat "$dir/grabber.log" >&2
  return 1
}

# recording_stop DIR: ends the grab; status 1, with FFmpeg's log, where it ended badly.
recording_stop() {
  echo q >&$recording_keys
  wait $recording_grabber && return
  echo "${0##*/}: the grabber ended badly" >&2
  cat "$1/grabber.log" >&2
  return 1
}
