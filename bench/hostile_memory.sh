#!/usr/bin/env bash
# Prints pavscan's peak resident memory and wall time on each hostile input that
# tests/hostile/make_inputs.sh makes: with default options, and also the normal clip with
# --threads 10000 and apng_large with --threads 1. The inputs are made once and kept in
# BUILD_DIR/hostile-SCALE (full: about a minute and up to 7 GB of memory to make, 20 MB on
# disk; the table itself takes about two minutes).
#
#   bench/hostile_memory.sh [BUILD_DIR] [full|small]    (default build-native full)
#
# Guard: each run goes through BUILD_DIR/bin/peak_memory, which kills pavscan once its
# resident memory passes CAP_MIB (6144) or its time LIMIT_SECONDS (300): such a run reads
# "capped" or "timeout". The cap is on resident memory rather than on address space
# (prlimit --as), which decoder threads' reserved stacks and heaps would trip long before
# any real use. PAVSCAN from the environment runs another pavscan binary.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-native}"
scale="${2:-full}"
cap_mib="${CAP_MIB:-6144}"
limit_seconds="${LIMIT_SECONDS:-300}"
pavscan="${PAVSCAN:-$build/bin/pavscan}"
inputs="$build/hostile-$scale"

bash tests/hostile/make_inputs.sh "$inputs" "$scale"
report=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$report" "$errors"' EXIT

row() {
  printf '%-30s %-15s %9s %8s %9s %8s  %s\n' "$@"
}

# measure FILE OPTIONS...: one row of the table.
measure() {
  local file=$1 ending peak seconds
  shift
  "$build/bin/peak_memory" "$cap_mib" "$limit_seconds" "$report" "$pavscan" "$@" "$file" >/dev/null 2>"$errors"
  read -r ending peak seconds <"$report"
  row "$(basename "$file")" "${*:-(default)}" "$(numfmt --to=iec --suffix=B "$(stat -c %s "$file")")" \
    "$ending" "$peak" "$seconds" "$(head -n 1 "$errors" | sed "s|^pavscan: $file: ||" | cut -c 1-90)"
}

echo "pavscan's peak memory on hostile inputs ($scale; each run capped at $cap_mib MiB resident, $limit_seconds s)"
row input options size exit "peak MiB" seconds "first line of stderr"
for file in "$inputs"/*; do
  measure "$file"
done
measure "$inputs/normal_clip.mkv" --threads 10000
measure "$inputs/apng_large.png" --threads 1
