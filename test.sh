#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through ctest.
#   ./test.sh             Release build in build/
#   ./test.sh --sanitize  address and undefined-behaviour sanitizers, in build-sanitize/
# GENESTITCH_WERROR=ON makes every warning an error.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
build=build
flags=(-DCMAKE_BUILD_TYPE=Release)
if [ "${1:-}" = "--sanitize" ]; then
    build=build-sanitize
    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DGENESTITCH_SANITIZE=ON)
fi
flags+=(-DGENESTITCH_WERROR="${GENESTITCH_WERROR:-OFF}")
cmake -S . -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
