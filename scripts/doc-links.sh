#!/usr/bin/env bash
# Checks that every relative link in the Markdown pages resolves to a file or folder
# inside ROOT: inline links and images, [text](target), and reference definitions,
# [name]: target. A folder among the pages stands for the .md files in it.
#   scripts/doc-links.sh ROOT PAGE|FOLDER...
# e.g. scripts/doc-links.sh . README.md docs
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 ROOT PAGE|FOLDER..." >&2; exit 2; }
root=$(realpath "$1")
shift
pages=()
for arg in "$@"; do
  if [ -d "$arg" ]; then pages+=("$arg"/*.md); else pages+=("$arg"); fi
done
status=0
for page in "${pages[@]}"; do
  [ -f "$page" ] || { echo "$page: no such page" >&2; status=1; continue; }
  links=$( (grep -o '](\([^)]*\))' "$page" | sed 's/^](//; s/)$//'
            sed -n 's/^[[:space:]]*\[[^]]*\]:[[:space:]]*\([^[:space:]]*\).*/\1/p' "$page") |
          sed 's/[[:space:]].*//; s/#.*//' | grep -Ev '^$|^[a-z][a-z0-9+.-]*:' || true)
  for link in $links; do
    target=$(realpath -m "$(dirname "$page")/$link")
    case "$target" in
      "$root" | "$root"/*) [ -e "$target" ] || { echo "$page: link $link resolves to nothing" >&2; status=1; } ;;
      *) echo "$page: link $link leads out of $root" >&2; status=1 ;;
    esac
  done
done
[ $status -eq 0 ] && echo "links resolve: ${#pages[@]} pages"
exit $status
