#!/usr/bin/env bash
# Builds PavLum_DD7.dll and shows where it is, what it exports and what it imports.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
dll="$PWD/${BUILD_DIR:-build}/bin/PavLum_DD7.dll"
echo "Built: $dll"
echo
i686-w64-mingw32-objdump -p "$dll" | sed -n '/^The Export Tables/,/^$/p;/\[Ordinal\/Name Pointer\] Table/,/^$/p'
echo "Imports:"
i686-w64-mingw32-objdump -p "$dll" | sed -n 's/^[[:space:]]*DLL Name: /  /p'
