# What the bench scripts share: the gene file they are given (named in their output, and a clear
# stop when it is missing), the Debian packages they need, a Release build of the targets they
# name, their folders of links, and the FASTA reader of their Python parts (bench/fasta.py, on
# PYTHONPATH).
#   source "$(dirname "$0")/common.sh"; bench_genes FILE; bench_build TARGET...
# JOBS=N bounds the build's jobs and the threads of the tools that take a count (default: the
# processors).
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
default_genes="$here/data/real_cds.fa"
jobs="${JOBS:-$(nproc)}"
export PYTHONPATH="$here${PYTHONPATH:+:$PYTHONPATH}" PYTHONDONTWRITEBYTECODE=1

bench_genes() {
    genes="$1"
    if [ ! -f "$genes" ]; then
        echo "gene file not found: $genes (give a FASTA of coding sequences as an argument)" >&2
        exit 1
    fi
    echo "genes: $genes"
}

# The targets, built Release in BUILD_DIR: bench_build_in BUILD_DIR TARGET...
bench_build_in() {
    local build_dir="$1"
    shift
    "$root/scripts/setup.sh" --tests
    cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build_dir" -j "$jobs" --target "$@" >/dev/null
}

bench_build() { bench_build_in "$root/build" "$@"; }

# The Debian packages not yet installed: bench_packages PACKAGE...
bench_packages() {
    local need=() sudo_cmd=()
    for package in "$@"; do dpkg -s "$package" >/dev/null 2>&1 || need+=("$package"); done
    [ "${#need[@]}" -eq 0 ] && return
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${need[@]}"
}

bench_install_art() { bench_packages art-nextgen-simulation-tools; }
bench_install_igzip() { bench_packages isal; }

# A fresh folder WORK holding links to the named files of SET_DIR: bench_folder WORK SET_DIR FILE...
bench_folder() {
    local work="$1" set_dir="$2"
    shift 2
    rm -rf "$work" && mkdir -p "$work"
    for file in "$@"; do ln -s "$set_dir/$file" "$work/$file"; done
}
