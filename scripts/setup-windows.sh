#!/usr/bin/env bash
# Installs what the Windows build needs, all from Debian: the mingw-w64 cross compiler, zlib built
# for it, and utf8proc's source package (compiled with the program). Safe to run again.
#   scripts/setup-windows.sh          the build
#   scripts/setup-windows.sh --wine   also Wine, to run the Windows tests here
# The utf8proc source lands in build-windows-deps/.
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(cmake make g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest dpkg-dev zip unzip
    binutils-mingw-w64-x86-64)
[ "${1:-}" = "--wine" ] && packages+=(wine64)
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
updated=no
if [ "${#missing[@]}" -gt 0 ]; then
    "${sudo_cmd[@]}" apt-get update -qq
    updated=yes
    "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

deps=build-windows-deps
if ! ls "$deps"/utf8proc-*/utf8proc.c >/dev/null 2>&1; then
    # Source packages come from the same Debian archive as the binary ones.
    if ! grep -rqs '^\(deb-src\|Types:.*deb-src\)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        for f in /etc/apt/sources.list.d/*.sources; do
            grep -q 'debian-archive-keyring' "$f" || continue
            sed 's/^Types: deb$/Types: deb-src/' "$f"
            echo
        done | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/genestitch-deb-src.sources >/dev/null
        if [ -f /etc/apt/sources.list ]; then
            sed -n 's/^deb \(.*debian.*\)$/deb-src \1/p' /etc/apt/sources.list |
                "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/genestitch-deb-src.list >/dev/null
        fi
        updated=no
    fi
    [ "$updated" = yes ] || "${sudo_cmd[@]}" apt-get update -qq
    mkdir -p "$deps"
    (cd "$deps" && apt-get source -qq utf8proc)
fi
ls -d "$(pwd)/$deps"/utf8proc-*/ | head -1
