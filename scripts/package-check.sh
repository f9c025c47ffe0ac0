#!/usr/bin/env bash
# Builds the release package twice, in two fresh folders, and checks what a host author
# gets: the DLL and the ZIP the same byte for byte, the checksums, the file list, the
# commit's time in every PE header, no build folder named inside, only Windows' own
# DLLs imported, and every relative Markdown link resolving inside the package.
#   scripts/package-check.sh TOOLCHAIN_FILE FOLDER_A FOLDER_B
# e.g. scripts/package-check.sh cmake/toolchain-mingw-x86_64.cmake build-package-a build-package-b
# Both folders are emptied first. The second build runs in another time zone.
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 TOOLCHAIN_FILE FOLDER_A FOLDER_B" >&2; exit 2; }
cd "$(dirname "$0")/.."
toolchain=$(realpath "$1")
folders=("$(realpath -m "$2")" "$(realpath -m "$3")")
fail() { echo "package check failed: $*" >&2; exit 1; }

build() {
  rm -rf "$1"
  cmake -S . -B "$1" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$1" -j"$(nproc)" --target package >/dev/null
}
build "${folders[0]}"
TZ=America/New_York build "${folders[1]}"

zips=("${folders[0]}"/PavLum_DD7-*.zip)
[ ${#zips[@]} -eq 1 ] && [ -f "${zips[0]}" ] || fail "expected one ZIP in ${folders[0]}"
zip_name=$(basename "${zips[0]}")
package=${zip_name%.zip}
cmp -s "${folders[0]}/bin/PavLum_DD7.dll" "${folders[1]}/bin/PavLum_DD7.dll" || fail "the two DLLs differ"
cmp -s "${zips[0]}" "${folders[1]}/$zip_name" || fail "the two ZIPs differ: compare ${zips[0]} with ${folders[1]}/$zip_name"

unpacked="${folders[0]}/unpacked"
rm -rf "$unpacked" && mkdir "$unpacked"
(cd "$unpacked" && cmake -E tar xf "${zips[0]}")
[ "$(ls "$unpacked")" = "$package" ] || fail "the ZIP holds more than the folder $package"
root="$unpacked/$package"
(cd "$root" && sha256sum --check --quiet --strict SHA256SUMS) || fail "SHA256SUMS does not match the files"

expected="CHANGELOG.md
LICENSE
README.md
SHA256SUMS
THIRD-PARTY-NOTICES.txt
bin/PavLum_DD7.dll
bin/PavLum_DD7.dll.debug
bin/pavhost.exe
bin/pavscan.exe
docs/hosts.md
docs/json.md
examples/minimal_host.c
include/PavLum_DD7.h
include/PavLum_DD7_version.h
lib/PavLum_DD7.def
lib/PavLum_DD7.lib
lib/libPavLum_DD7.dll.a"
actual=$(cd "$root" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$actual" = "$expected" ] || fail "the file list differs:
$(diff <(echo "$expected") <(echo "$actual") || true)"

# The time the build chose and wrote into what ships (cmake/PavSourceDateEpoch.cmake).
epoch=$(cat "${folders[0]}/source_date_epoch.txt")
stamp=$(LC_ALL=C TZ=UTC date -d "@$epoch" '+%a %b %e %H:%M:%S %Y')
objdump=$(sed -n 's/^CMAKE_OBJDUMP:FILEPATH=//p' "${folders[0]}/CMakeCache.txt")
windows_dlls='^(kernel32|user32|gdi32|msvcrt|ole32|windowscodecs|ddraw)\.dll$'
for file in bin/PavLum_DD7.dll bin/PavLum_DD7.dll.debug bin/pavhost.exe bin/pavscan.exe; do
  written=$(LC_ALL=C TZ=UTC "$objdump" -p "$root/$file" | sed -n 's/^Time\/Date\t\+//p')
  [ "$written" = "$stamp" ] || fail "$file: PE time '$written', expected the commit's '$stamp'"
  [ "$file" = bin/PavLum_DD7.dll.debug ] && continue
  for dll in $("$objdump" -p "$root/$file" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
    echo "$dll" | tr '[:upper:]' '[:lower:]' | grep -Eq "$windows_dlls" || fail "$file imports $dll, not part of Windows"
  done
done

for folder in "$PWD" "${folders[@]}"; do
  named=$(grep -rlaF "$folder" "$root" || true)
  [ -z "$named" ] || fail "the build folder or the sources' path $folder is named in: $named"
done

# Every relative Markdown link resolves inside the package.
mapfile -t pages < <(find "$root" -name '*.md')
bash scripts/doc-links.sh "$root" "${pages[@]}" >/dev/null || fail "a Markdown link above leads nowhere or out of the package"

echo "package check passed: $zip_name ($(stat -c %s "${zips[0]}") bytes), built twice the same, $(wc -l < "$root/SHA256SUMS") files checksummed"
