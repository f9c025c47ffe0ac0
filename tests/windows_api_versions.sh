#!/usr/bin/env bash
# Lists each name that the MinGW-w64 headers declare only from some Windows version on,
# with the first version that declares it, one a line: "0x0600 GetTickCount64". The
# headers gate their declarations on _WIN32_WINNT, so preprocessing them for each version
# in turn dates every function without a list kept by hand; names declared for Windows
# NT 4.0 already are left out.
#   tests/windows_api_versions.sh C_COMPILER OUTPUT
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 C_COMPILER OUTPUT" >&2; exit 2; }
compiler=$1
output=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The headers the shipped binaries' imports are declared in; without WIN32_LEAN_AND_MEAN,
# windows.h brings in the rest of the Windows API.
printf '#include <windows.h>\n#include <ddraw.h>\n#include <wincodec.h>\n' >"$work/headers.c"
names() {
  "$compiler" -E -P -x c -D_WIN32_WINNT="$1" "$work/headers.c" | grep -oE '[A-Za-z_][A-Za-z0-9_]*' | LC_ALL=C sort -u
}

names 0x0400 >"$work/seen"
: >"$work/since"
for version in 0x0500 0x0501 0x0502 0x0600 0x0601 0x0602 0x0603 0x0A00; do
  names "$version" >"$work/names"
  LC_ALL=C comm -13 "$work/seen" "$work/names" | sed "s/^/$version /" >>"$work/since"
  LC_ALL=C sort -u -o "$work/seen" "$work/seen" "$work/names"
done
cp "$work/since" "$output"
