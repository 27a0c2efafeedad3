#!/usr/bin/env bash
# Installs the built program into a fresh prefix, as the README tells, and runs it from there on
# the bundled example through the PATH.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix="$(mktemp -d)"
work="$(mktemp -d)"
trap 'rm -rf "$prefix" "$work"' EXIT
cmake --install build --prefix "$prefix" >/dev/null
cp examples/genes.fa examples/reads_A.fq examples/reads_B.fq "$work"/
PATH="$prefix/bin:$PATH" genestitch --version
(cd "$work" && printf '\n\n\n' | PATH="$prefix/bin:$PATH" genestitch "$work" >console.out)
grep -q "所有程序运行完毕" "$work/console.out"
echo "installed and ran: $prefix/bin/genestitch"
