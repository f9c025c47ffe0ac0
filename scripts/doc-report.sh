#!/usr/bin/env bash
# Remakes the report picture of docs/pavscan.md and the README: pavscan --report on the
# documents' scenario (scripts/doc-inputs.sh), expecting interlace where stop came, as
# headless Chromium shows the page.
#   BUILD_DIR=build scripts/doc-report.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
bash scripts/build.sh native pavscan >/dev/null
pavscan="$PWD/$build-native/bin/pavscan"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash scripts/doc-inputs.sh "$work"
# Exit status 1: the difference is what the picture shows.
(cd "$work" && "$pavscan" --expect start,interlace --report report.html scenario.mkv >/dev/null) || [ $? -eq 1 ]
chromium --headless --disable-gpu --no-sandbox --hide-scrollbars --force-device-scale-factor=1 \
  --user-data-dir="$work/profile" --screenshot="$PWD/docs/images/pavscan-report.png" --window-size=1100,720 \
  "file://$work/report.html" >/dev/null 2>&1
echo "docs/images/pavscan-report.png from pavscan --report on the scenario of scripts/doc-inputs.sh"
