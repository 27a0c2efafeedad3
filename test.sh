#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through ctest.
#   ./test.sh             Release build in build/
#   ./test.sh --sanitize  address and undefined-behaviour sanitizers, in build-sanitize/
#   ./test.sh --zlib      .gz input inflated by zlib instead of ISA-L, in build-zlib: the gzip tests
#   ./test.sh --thread    the tests of the decompressing thread, of the genes analysed side by
#                         side and of the kept reads searched ahead under ThreadSanitizer, in
#                         build-tsan/
#   ./test.sh --windows   the Windows build's tests under Wine, in build-windows/ (after ./test.sh)
# GENESTITCH_WERROR=ON makes every warning an error.
set -euo pipefail
cd "$(dirname "$0")"
[ "${1:-}" = "--windows" ] && exec scripts/test-windows.sh
./scripts/setup.sh --tests
# Each build is a preset of CMakePresets.json, the one place its options are written.
preset=release
case "${1:-}" in
    --sanitize) preset=sanitize ;;
    --zlib) preset=zlib ;;
    --thread) preset=tsan ;;
esac
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)"
