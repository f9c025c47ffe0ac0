#!/usr/bin/env bash
# The scenario through every presentation in tests/presentation_table.cpp at full size
# (640x360, pavhost's stretched surface B), each path also with a wrong band in every
# hold, and a table of what each family reads. By hand: it takes many minutes.
#   scripts/presentations.sh [--size WxH] [--jobs N] [--only TEXT] [--details]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}-native"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target pavscan presentation_matrix >/dev/null
"$build/bin/presentation_matrix" "$@"
