#!/usr/bin/env bash
# Cross-builds genestitch.exe for 64-bit Windows on Debian and packs
# dist/genestitch-windows-x86_64.zip: the program, 双链分析.bat (the program searching both strands),
# 使用说明.html and the example data.
#   scripts/build-windows.sh           the program and the zip, in build-windows/
#   scripts/build-windows.sh --tests   also the platform and app tests, to be run under Wine (test.sh --windows)
# GENESTITCH_WERROR=ON makes every warning an error.
set -euo pipefail
cd "$(dirname "$0")/.."
with_tests=OFF
setup=()
if [ "${1:-}" = "--tests" ]; then
    with_tests=ON
    setup=(--wine)
fi
utf8proc=$(scripts/setup-windows.sh "${setup[@]}" | tail -1)
build=build-windows
flags=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release
    -DGENESTITCH_INFLATE=zlib -DGENESTITCH_BENCH=OFF -DGENESTITCH_UTF8PROC_SOURCE="$utf8proc"
    -DGENESTITCH_TESTS="$with_tests" -DGENESTITCH_GTEST_SOURCE=/usr/src/googletest
    -DGENESTITCH_WERROR="${GENESTITCH_WERROR:-OFF}")
# Only platform/, io/ (the files and the folder) and app/ differ by system, and the whole runs go
# through them; the rest of the suite runs on Linux alone.
[ "$with_tests" = ON ] && flags+=(-DCMAKE_CROSSCOMPILING_EMULATOR="$(pwd)/scripts/wine-run.sh"
    "-DGENESTITCH_TESTS_ONLY=platform/|io/|app/|runs/")
cmake -S . -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
x86_64-w64-mingw32-strip "$build/genestitch.exe"

# The example sits in a folder of its own: unzipped into a data folder, it must not become input.
package=$(mktemp -d)
trap 'rm -rf "$package"' EXIT
mkdir -p "$package/genestitch/示例数据" dist
cp "$build/genestitch.exe" "$package/genestitch/"
cp packaging/windows/使用说明.html packaging/windows/双链分析.bat "$package/genestitch/"
cp examples/genes.fa examples/reads_A.fq examples/reads_B.fq "$package/genestitch/示例数据/"
rm -f dist/genestitch-windows-x86_64.zip
(cd "$package" && zip -qr -X "$OLDPWD/dist/genestitch-windows-x86_64.zip" genestitch)
echo "dist/genestitch-windows-x86_64.zip"
