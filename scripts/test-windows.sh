#!/usr/bin/env bash
# The Windows build's tests, under Wine: the test suite, the console tests on a terminal, the
# DLLs the program imports, and a run of the program compared with the Linux build's.
# Needs the Linux build in build/ (./test.sh makes it).
set -euo pipefail
cd "$(dirname "$0")/.."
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

scripts/check-windows-imports.sh build-windows/genestitch.exe
[ -x build/genestitch ] || cmake --build build -j "$(nproc)"
scripts/check-windows-run.sh
