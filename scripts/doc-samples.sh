#!/usr/bin/env bash
# Reruns the commands whose output the documents show, and writes their output into the
# pages (or, with --check, fails where a page differs from what they print now).
# A sample in a page is the output between a marker naming its command and <!-- /sample -->:
#   <!-- sample: pavscan start.jpg -->            a code block, from the native tools
#   <!-- markdown sample: band_table -->          Markdown as printed, from the native tools
#   <!-- wine sample: pavhost --check -->         a code block, from the cross build under Wine
# Commands run through sh in a folder of inputs made by scripts/doc-inputs.sh, with BIN
# (a native build's bin/) first on the PATH. Wine samples are rewritten only when a cross
# build is given (they need a screen, made here by Xvfb, and their times vary from run to
# run); otherwise they are left as they are.
#   scripts/doc-samples.sh [--check] BIN [CROSS_BUILD]
set -euo pipefail
check=false
[ "${1:-}" = --check ] && { check=true; shift; }
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 [--check] BIN [CROSS_BUILD]" >&2; exit 2; }
repo=$(realpath "$(dirname "$0")/..")
bin=$(realpath "$1")
cross=${2:+$(realpath "$2")}
if [ -n "$cross" ] && [ -z "${PAV_DOC_SCREEN:-}" ]; then
  status=0
  PAV_DOC_SCREEN=1 xvfb-run -a -s "-screen 0 1024x768x24" sh -c \
    "'$cross/wine-prefix-init.sh' && bash '$0' $($check && echo --check) '$bin' '$cross'" || status=$?
  WINEPREFIX="$cross/wine" wineserver -k 2>/dev/null || true
  exit $status
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
inputs="$work/inputs" wine_bin="$work/wine-bin"
mkdir "$inputs" "$wine_bin"
bash "$repo/scripts/doc-inputs.sh" "$inputs"
if [ -n "$cross" ]; then
  # pavhost and the example host as a reader types them, run under Wine, with Unix line ends.
  for program in pavhost minimal_host; do
    printf '#!/bin/sh\n"%s/wine-run.sh" "%s/bin/%s.exe" "$@" | tr -d "\\r"\n' "$cross" "$cross" "$program" \
      >"$wine_bin/$program"
    chmod +x "$wine_bin/$program"
  done
fi

# Prints the sample of one marker line: the command's output, fenced unless Markdown.
sample() {
  local kind=$1 command=$2 output status=0
  output=$(cd "$inputs" && PATH="$wine_bin:$bin:$PATH" sh -c "$command" 2>&1) || status=$?
  [ $status -lt 126 ] || { echo "doc-samples: '$command' did not run (status $status): $output" >&2; return 1; }
  if [ "$kind" = markdown ]; then printf '%s\n' "$output"; else printf '```\n%s\n```\n' "$output"; fi
}

# Writes PAGE with each sample made anew (wine samples only with a cross build).
renew() {
  local line kind command skipping=false
  while IFS= read -r line; do
    if $skipping; then
      [ "$line" = '<!-- /sample -->' ] || continue
      skipping=false
    elif [[ $line =~ ^'<!-- '(markdown |wine )?'sample: '(.*)' -->'$ ]]; then
      kind=${BASH_REMATCH[1]% } command=${BASH_REMATCH[2]}
      if [ "$kind" != wine ] || [ -n "$cross" ]; then
        printf '%s\n' "$line"
        sample "$kind" "$command"
        skipping=true
        continue
      fi
    fi
    printf '%s\n' "$line"
  done <"$1"
  $skipping && { echo "doc-samples: $1: a sample has no <!-- /sample --> after it" >&2; return 1; }
  return 0
}

status=0
for page in "$repo/README.md" "$repo"/docs/*.md; do
  renew "$page" >"$work/page.md"
  if cmp -s "$page" "$work/page.md"; then continue; fi
  if $check; then
    echo "doc-samples: ${page#"$repo"/} differs from what its commands print now (scripts/doc-samples.sh rewrites it):"
    diff "$page" "$work/page.md" || true
    status=1
  else
    cp "$work/page.md" "$page"
    echo "rewrote ${page#"$repo"/}"
  fi
done
$check && [ $status -eq 0 ] && echo "samples match their commands"
exit $status
