#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need. Safe to run again.
#   scripts/setup.sh          the build, tests and benchmarks
#   scripts/setup.sh --fuzz   also clang with its libFuzzer runtime, for the fuzz targets
set -euo pipefail
packages=(g++ cmake make libutf8proc-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
    clang-format libisal-dev zlib1g-dev tabix)
[ "${1:-}" = "--fuzz" ] && packages+=(clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ "${#missing[@]}" -eq 0 ] && exit 0
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y "${missing[@]}"
