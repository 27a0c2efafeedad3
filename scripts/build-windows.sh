#!/usr/bin/env bash
# Cross-builds genestitch.exe for 64-bit Windows on Debian and packs
# dist/genestitch-windows-x86_64.zip: the program, 推荐分析.bat (the recommended run: both strands,
# the read length chosen for each sample), 双链分析.bat (both strands), 使用说明.html and the
# example data.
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
# The folders of utf8proc's source and of the htslib and parasail built for Windows, for the
# presets.
deps=$(scripts/setup-windows.sh "${setup[@]}")
while IFS='=' read -r name value; do
    export "$name=$value"
done < <(grep -E '^GENESTITCH_[A-Z0-9_]+=' <<<"$deps")
build=build-windows
# The options are the presets' (CMakePresets.json): windows, and windows-tests with the tests of
# what differs by system (platform/, io/, app/, the whole runs, and sample/, whose alignments come
# from the parasail built here) run under Wine.
preset=windows
[ "$with_tests" = ON ] && preset=windows-tests
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
x86_64-w64-mingw32-strip "$build/genestitch.exe"

# The example sits in a folder of its own: unzipped into a data folder, it must not become input.
package=$(mktemp -d)
trap 'rm -rf "$package"' EXIT
mkdir -p "$package/genestitch/示例数据" dist
cp "$build/genestitch.exe" "$package/genestitch/"
cp packaging/windows/使用说明.html packaging/windows/推荐分析.bat packaging/windows/双链分析.bat \
    "$package/genestitch/"
cp examples/genes.fa examples/reads_A.fq examples/reads_B.fq "$package/genestitch/示例数据/"
rm -f dist/genestitch-windows-x86_64.zip
(cd "$package" && zip -qr -X "$OLDPWD/dist/genestitch-windows-x86_64.zip" genestitch)
echo "dist/genestitch-windows-x86_64.zip"
