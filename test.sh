#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through ctest.
#   ./test.sh             Release build in build/
#   ./test.sh --sanitize  address and undefined-behaviour sanitizers, in build-sanitize/
#   ./test.sh --zlib      .gz input inflated by zlib instead of ISA-L, in build-zlib: the gzip tests
#   ./test.sh --thread    the tests of the decompressing thread and of the genes analysed side by
#                         side under ThreadSanitizer, in build-tsan/
#   ./test.sh --windows   the Windows build's tests under Wine, in build-windows/ (after ./test.sh)
# GENESTITCH_WERROR=ON makes every warning an error.
set -euo pipefail
cd "$(dirname "$0")"
[ "${1:-}" = "--windows" ] && exec scripts/test-windows.sh
./scripts/setup.sh --tests
build=build
flags=(-DCMAKE_BUILD_TYPE=Release)
only=()
case "${1:-}" in
    --sanitize)
        build=build-sanitize
        flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DGENESTITCH_SANITIZE=ON) ;;
    --zlib)
        build=build-zlib
        flags=(-DCMAKE_BUILD_TYPE=Release -DGENESTITCH_INFLATE=zlib -DGENESTITCH_BENCH=OFF
            "-DGENESTITCH_TESTS_ONLY=io/gzip_source_test|runs/compressed_input_test|fuzz_regressions_test") ;;
    --thread)
        build=build-tsan
        flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DGENESTITCH_BENCH=OFF
            -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread)
        only=(-R 'GzipSource|CompressedInput|OrderedOutput|HeldSession|GenePipeline') ;;
esac
flags+=(-DGENESTITCH_TESTS=ON -DGENESTITCH_WERROR="${GENESTITCH_WERROR:-OFF}")
cmake -S . -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "${only[@]}"
