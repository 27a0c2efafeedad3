#!/usr/bin/env bash
# Runs the bundled example and writes docs/report-example.png, the screenshot of its report that
# the README shows. Needs build/genestitch (./test.sh) and Chromium (scripts/setup.sh --tests).
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/run" "$work/profile"
cp examples/genes.fa examples/reads_A.fq examples/reads_B.fq "$work/run/"
(cd "$work/run" && printf '\n\n\n' | "$OLDPWD/build/genestitch" > /dev/null)
chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync --hide-scrollbars \
    --user-data-dir="$work/profile" --window-size=1240,3300 \
    --screenshot="$(pwd)/docs/report-example.png" "file://$work/run/00_报告.html" 2>/dev/null
echo docs/report-example.png
