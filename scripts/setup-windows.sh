#!/usr/bin/env bash
# Installs what the Windows build needs, all from Debian: the mingw-w64 cross compiler, zlib built
# for it, utf8proc's source package (compiled with the program), and the source packages of htslib
# (with htscodecs, which upstream bundles into it) and parasail, cross-built here once as static
# libraries. Safe to run again.
#   scripts/setup-windows.sh          the build
#   scripts/setup-windows.sh --wine   also Wine, to run the Windows tests here
# Everything lands in build-windows-deps/ (what the library builds say in its build.log); the last
# lines name it for CMake: GENESTITCH_UTF8PROC_SOURCE=, GENESTITCH_HTSLIB_ROOT= and
# GENESTITCH_PARASAIL_ROOT=.
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(cmake make g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest dpkg-dev zip unzip
    binutils-mingw-w64-x86-64 autoconf automake libtool pkg-config)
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

deps=$(pwd)/build-windows-deps
log=$deps/build.log
mkdir -p "$deps"
# Source packages come from the same Debian archive as the binary ones.
fetch_source() {
    ls -d "$deps/$1"-[0-9]*/ >/dev/null 2>&1 && return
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
    updated=yes
    (cd "$deps" && apt-get source -qq "$1")
}
source_of() { ls -d "$deps/$1"-[0-9]*/ | head -1; }
# A library is copied into its folder only once built whole: a failed build is tried again.
logged() {
    if ! "$@" >>"$log" 2>&1; then
        tail -40 "$log" >&2
        echo "setup-windows: building a library for Windows failed: $*; see $log" >&2
        exit 1
    fi
}
cross=x86_64-w64-mingw32
jobs=$(nproc)

fetch_source utf8proc

htslib=$deps/htslib
if [ ! -f "$htslib/lib/libhts.a" ]; then
    fetch_source htslib
    fetch_source htscodecs
    src=$(source_of htslib)
    codecs=$(source_of htscodecs)
    # Debian's htslib leaves out the htscodecs copy that upstream bundles; htscodecs' own source
    # package takes its place, with the version header its build would write.
    rm -rf "$src/htscodecs"
    cp -a "$codecs" "$src/htscodecs"
    version=$(basename "$codecs")
    echo "#define HTSCODECS_VERSION_TEXT \"${version#htscodecs-}\"" \
        >"$src/htscodecs/htscodecs/version.h"
    # mingw-w64 has no regex.h: only the =~ of htslib's filter expressions needs it, refused here.
    mkdir -p "$deps/htslib-shim"
    cat >"$deps/htslib-shim/regex.h" <<'REGEX'
#pragma once
#include <stddef.h>
typedef struct { int unused; } regex_t;
typedef struct { long rm_so, rm_eo; } regmatch_t;
#define REG_EXTENDED 1
#define REG_NOSUB 4
#define REG_BADPAT 2
static inline int regcomp(regex_t *r, const char *p, int f) {
    (void)r; (void)p; (void)f; return REG_BADPAT; }
static inline int regexec(const regex_t *r, const char *s, size_t n, regmatch_t *m, int f) {
    (void)r; (void)s; (void)n; (void)m; (void)f; return 1; }
static inline size_t regerror(int e, const regex_t *r, char *b, size_t n) {
    static const char t[] = "regular expressions are not supported on Windows";
    size_t i = 0;
    (void)e; (void)r;
    if (n) { for (; i + 1 < n && t[i]; i++) b[i] = t[i]; b[i] = 0; }
    return sizeof t; }
static inline void regfree(regex_t *r) { (void)r; }
REGEX
    # The Debian source has no configure script: autoconf makes it, and --host needs the
    # config.guess and config.sub that htscodecs' source ships.
    cp "$codecs/config.guess" "$codecs/config.sub" "$src/"
    echo "== htslib" >>"$log"
    logged sh -c "cd '$src' && autoheader && autoconf -Wno-syntax"
    logged sh -c "cd '$src' && ./configure --host=$cross CC=$cross-gcc-posix AR=$cross-ar \
        RANLIB=$cross-ranlib CFLAGS=-O2 CPPFLAGS='-I$deps/htslib-shim' --disable-bz2 \
        --disable-lzma --disable-libcurl --disable-gcs --disable-s3 --disable-plugins \
        --without-libdeflate"
    logged make -C "$src" -j "$jobs" lib-static
    mkdir -p "$htslib/include/htslib" "$htslib/lib"
    cp "$src"/htslib/*.h "$htslib/include/htslib/"
    cp "$src/libhts.a" "$htslib/lib/"
fi

parasail=$deps/parasail
if [ ! -f "$parasail/lib/libparasail.a" ]; then
    fetch_source parasail
    work=$deps/parasail-build
    rm -rf "$work"
    cp -a "$(source_of parasail)" "$work"
    # Its configure refuses a static build on mingw-w64, which nothing in the library needs: the
    # header declares no dllimport.
    sed -i '/if test "x$enable_static" = "xyes"; then/{N;/MinGW32/{N;d}}' "$work/configure.ac"
    # The autotools build that Debian's Linux package is made with (the source has no configure
    # script), so that both choose among the same SSE2, SSE4.1 and AVX2 kernels by cpuid. The
    # library alone, without zlib: only its sequence file parser reads gzip.
    echo "== parasail" >>"$log"
    logged sh -c "cd '$work' && autoreconf -fi"
    logged sh -c "cd '$work' && ./configure --host=$cross CC=$cross-gcc-posix AR=$cross-ar \
        RANLIB=$cross-ranlib CFLAGS=-O2 --prefix='$parasail' --disable-shared --enable-static \
        --without-zlib"
    logged make -C "$work" -j "$jobs" libparasail.la
    logged make -C "$work" install-includeHEADERS install-nobase_includeHEADERS
    mkdir -p "$parasail/lib"
    cp "$work/.libs/libparasail.a" "$parasail/lib/"
fi

echo "GENESTITCH_UTF8PROC_SOURCE=$(source_of utf8proc)"
echo "GENESTITCH_HTSLIB_ROOT=$htslib"
echo "GENESTITCH_PARASAIL_ROOT=$parasail"
