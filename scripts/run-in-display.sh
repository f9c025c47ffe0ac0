#!/usr/bin/env bash
# What scripts/run.sh runs once its build is done, and the test run_script_in_new_display
# with it: in a new virtual X display, the exerciser host runs its default scenario with
# --check on the screen (--target screen: surface B is the primary surface, so that the
# surface codes reach the screen too, not only the overlay window's), while FFmpeg's X11
# grabber records the screen's top 32 rows losslessly; then the native pavscan reads the
# recording with --expect, as a capture device sees the codes. Both verdicts end the
# output; the status is 1 when either failed.
#   scripts/run-in-display.sh BUILD PAVSCAN OUT
# BUILD: a cross build; PAVSCAN: the native pavscan; OUT: made anew, it keeps pavhost's
# PNG captures (captures/), the recording (screen.mkv) and both tools' output.
# PAV_WINE_PREFIX: a Wine prefix of the build's kind other than its own: the programs of
# one display need a Wine server of their own, and the tests' server serves another.
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 BUILD PAVSCAN OUT" >&2; exit 2; }
here=$(realpath "$(dirname "$0")")
build=$(realpath "$1") pavscan=$(realpath "$2") out=$(realpath -m "$3")
if [ -z "${PAV_RUN_IN_DISPLAY:-}" ]; then
  status=0
  PAV_RUN_IN_DISPLAY=1 xvfb-run -a -s "-screen 0 1024x768x24" sh -c \
    "'$build/wine-prefix-init.sh' && bash '$here/run-in-display.sh' '$build' '$pavscan' '$out'" || status=$?
  # Leave no Wine server behind.
  WINEPREFIX="${PAV_WINE_PREFIX:-$build/wine}" wineserver -k 2>/dev/null || true
  exit $status
fi

source "$here/screen-recording.sh"
rm -rf "$out" && mkdir -p "$out/captures"
size=$(screen_size)
region="${size%x*}x32"
trap 'kill "${recording_grabber:-}" 2>/dev/null || true' EXIT
recording_start "$out" "$region" -c:v ffv1 "$out/screen.mkv"
echo "Recording the top $region of the $size screen at $recording_rate frames/s (FFV1) into $out/screen.mkv"

pavhost_status=0
"$build/wine-run.sh" "$build/bin/pavhost.exe" --target screen --check --capture "Z:$out/captures" |
  tr -d '\r' | tee "$out/pavhost.txt" || pavhost_status=$?
# Wine's server kills a process (SIGKILL) that outlives its last thread by a second, as
# pavhost's way out can on a busy machine (seen once in 10 runs beside twice as many busy
# threads as cores): with its verdict already its last line, the verdict stands.
if [ $pavhost_status -eq 137 ] && tail -1 "$out/pavhost.txt" | grep -q '^check \(passed\|failed\)'; then
  echo "(pavhost was killed on its way out, after its verdict)"
  pavhost_status=0
  tail -1 "$out/pavhost.txt" | grep -q '^check passed' || pavhost_status=1
fi
recording_status=0
recording_stop "$out" || recording_status=1
echo "Captures: $out/captures ($(ls "$out/captures" | wc -l) PNG files)"

# The capture tests' slack for a hold on a busy machine, which is also how late pavhost's
# check lets the overlay window's holds end.
echo "pavscan reads the recording:"
pavscan_status=0
"$pavscan" --tolerance "$(timing_budget CaptureHoldSlackMs)" --expect "$default_scenario_codes" \
  "$out/screen.mkv" | tee "$out/pavscan.txt" || pavscan_status=$?

# END, its tool, the tool's exit status, its output, its verdict's first word: the verdict
# line, and the status where it is not 0.
verdict() {
  local line
  line=$(grep "^$5 \(passed\|failed\)" "$4" | tail -1) || true
  printf '%-8s %-17s %s%s\n' "$1" "$2:" "${line:-no verdict}" "$([ "$3" -eq 0 ] || echo " (exit status $3)")"
}
echo
echo "Verdicts at both ends of the signal:"
verdict host "pavhost --check" $pavhost_status "$out/pavhost.txt" check
verdict display "pavscan --expect" $pavscan_status "$out/pavscan.txt" expect
[ $pavhost_status -eq 0 ] && [ $pavscan_status -eq 0 ] && [ $recording_status -eq 0 ]
