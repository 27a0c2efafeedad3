#!/usr/bin/env bash
# The Windows build's tests, under Wine: the test suite, the console tests on a terminal, the
# DLLs the program imports, and a run of the program compared with the Linux build's.
# Needs the Linux build in build/ (./test.sh makes it).
set -euo pipefail
cd "$(dirname "$0")/.."
# A fresh Wine prefix is set up by the first program Wine runs, which may then fail: here that
# would be the test discovery of the build, which would find no tests. Set it up first.
scripts/setup-windows.sh --wine >/dev/null
mkdir -p build-windows
scripts/wine-run.sh wineboot --init >/dev/null 2>&1
WINEPREFIX="${WINEPREFIX:-$(pwd)/build-windows/wine}" "$(command -v wineserver || echo /usr/lib/wine/wineserver)" -w
scripts/build-windows.sh --tests
ctest --test-dir build-windows --output-on-failure -j "$(nproc)"

# Wine gives a program a console only on a terminal; script(1) makes one.
console_tests="ConsoleCodePages.*:WindowsConsole.*"
if ! script -qfec "scripts/wine-run.sh build-windows/tests/genestitch_tests.exe --gtest_filter=$console_tests" \
    /dev/null < /dev/null > build-windows/console-tests.out ||
    grep -q SKIPPED build-windows/console-tests.out; then
    sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' build-windows/console-tests.out >&2
    echo "test-windows: the console tests failed on a terminal" >&2
    exit 1
fi
echo "test-windows: console tests passed on a terminal"

# A bad argument in a console window: the message in readable Chinese, then the window waits for
# Enter before it closes, and the exit status is 2.
status=0
(sleep 5; printf '\r') | timeout 120 script -qfec "scripts/wine-run.sh build-windows/genestitch.exe --bogus" \
    /dev/null > build-windows/bad-argument.out || status=$?
seen=$(sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' build-windows/bad-argument.out | tr -d '\r')
if [ "$status" != 2 ] || ! grep -q '无法识别的参数' <<<"$seen" || ! grep -q '按回车键关闭窗口' <<<"$seen"; then
    echo "test-windows: a bad argument on a terminal gave status $status and:" >&2
    echo "$seen" >&2
    exit 1
fi
echo "test-windows: a bad argument waits for Enter on a terminal"

scripts/check-windows-imports.sh build-windows/genestitch.exe
listing=$(unzip -Z1 dist/genestitch-windows-x86_64.zip)
for entry in genestitch/genestitch.exe genestitch/使用说明.html genestitch/推荐分析.bat \
    genestitch/双链分析.bat genestitch/示例数据/genes.fa genestitch/示例数据/reads_A.fq \
    genestitch/示例数据/reads_B.fq; do
    grep -qxF "$entry" <<<"$listing" || { echo "test-windows: the zip lacks $entry" >&2; exit 1; }
done
echo "test-windows: the zip holds the program, its quick start and the example"

# Each .bat with a data folder dropped on it (its first argument) runs there, both strands.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
unzip -q dist/genestitch-windows-x86_64.zip -d "$unpacked"
for bat in 推荐分析.bat 双链分析.bat; do
    data="$unpacked/数据 文件夹 ${bat%.bat}"
    mkdir -p "$data"
    cp examples/genes.fa examples/reads_A.fq "$data/"
    printf '\n\n\n\n\n\n' | timeout 300 scripts/wine-run.sh cmd /c "$unpacked/genestitch/$bat" \
        "$(scripts/wine-run.sh winepath -w "$data" 2>/dev/null | tr -d '\r')" \
        > "$unpacked/bat.out" 2>&1 || true
    if ! grep -q '双链搜索' "$data/00_日志.txt" 2>/dev/null ||
        ls "$unpacked/genestitch" | grep -q '^00_'; then
        echo "test-windows: $bat did not run in the folder dropped on it:" >&2
        tr -d '\r' < "$unpacked/bat.out" | tail -20 >&2
        exit 1
    fi
    echo "test-windows: $bat runs in the folder dropped on it"
done
[ -x build/genestitch ] || cmake --build build -j "$(nproc)"
scripts/check-windows-run.sh
