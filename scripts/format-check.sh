#!/usr/bin/env bash
# Fails where a C or C++ source is not as .clang-format lays it out, naming the lines.
# Fix with: git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format -i
#   scripts/format-check.sh [CLANG_FORMAT]
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${1:-clang-format}
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 "$clang_format" --dry-run -Werror
else
  # An unpacked source archive: every source outside the build folders.
  find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 |
    xargs -0 "$clang_format" --dry-run -Werror
fi
echo "sources formatted as .clang-format says"
