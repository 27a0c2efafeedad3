# What the bench scripts share: the gene file they are given (named in their output, and a clear
# stop when it is missing), the packages, and a Release build of the targets they name.
#   source "$(dirname "$0")/common.sh"; bench_genes FILE; bench_build TARGET...
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
default_genes="$here/data/real_cds.fa"

bench_genes() {
    genes="$1"
    if [ ! -f "$genes" ]; then
        echo "gene file not found: $genes (give a FASTA of coding sequences as an argument)" >&2
        exit 1
    fi
    echo "genes: $genes"
}

bench_build() {
    "$root/scripts/setup.sh" --tests
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$root/build" -j "$(nproc)" --target "$@" >/dev/null
}

bench_install_art() {
    command -v art_illumina >/dev/null && return
    local sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get install -y --no-install-recommends art-nextgen-simulation-tools
}

bench_install_igzip() {
    command -v igzip >/dev/null && return
    local sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get install -y isal
}

# A fresh folder WORK holding links to the named files of SET_DIR: bench_folder WORK SET_DIR FILE...
bench_folder() {
    local work="$1" set_dir="$2"
    shift 2
    rm -rf "$work" && mkdir -p "$work"
    for file in "$@"; do ln -s "$set_dir/$file" "$work/$file"; done
}
