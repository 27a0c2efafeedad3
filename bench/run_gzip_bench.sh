#!/usr/bin/env bash
# Compressed clean data: the same read set plain and gzip -6 compressed, extract-only and full
# runs side by side (interleaved, ROUNDS times each; the median is printed), against
# `igzip -dc` alone and against what a user does without compressed input (gzip -dc into a file,
# then the plain run). Prints seconds and peak memory of each, and the ratios the targets name.
#
#   bench/run_gzip_bench.sh [READS] [GENES.fa] [ROUNDS]
#                           (default 2000000 reads of which 3% from bench/data/real_cds.fa, 3)
set -euo pipefail
source "$(dirname "$0")/common.sh"
reads="${1:-2000000}"
bench_genes "${2:-$default_genes}"
rounds="${3:-3}"
bench_build genestitch generate_bench_set
bench_install_igzip
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

set_dir="$here/out/gzip_set"
mkdir -p "$set_dir"
if [ "$(cat "$set_dir/made" 2>/dev/null)" != "$reads $genes" ]; then
    "$root/build/bench/generate_bench_set" "$set_dir" "$reads" 3 "$genes" >/dev/null
    gzip -6 -c "$set_dir/reads.fq" >"$set_dir/reads.fq.gz"
    echo "$reads $genes" >"$set_dir/made"
fi
echo "set: $reads reads, $(stat -c %s "$set_dir/reads.fq") bytes plain, $(stat -c %s "$set_dir/reads.fq.gz") bytes gzip -6"

# One timed command; appends "seconds peak_kB" to the row's file.
timed() {
    local row="$1"
    shift
    /usr/bin/time -f '%e %M' -o "$tmp/time" "$@" >/dev/null 2>&1 || true
    cat "$tmp/time" >>"$tmp/$row"
}
# genestitch on one of the two files with the given answers, in a fresh folder.
tool() {
    local file="$1" answers="$2" work="$tmp/work"
    bench_folder "$work" "$set_dir" genes.fa "$file"
    cd "$work" && printf "$answers" | "$root/build/genestitch"
}
# gzip -dc into a file, then the plain extract-only run on it.
user_today() {
    local work="$tmp/today"
    rm -rf "$work" && mkdir -p "$work"
    ln -s "$set_dir/genes.fa" "$work/genes.fa"
    gzip -dc "$set_dir/reads.fq.gz" >"$work/reads.fq"
    cd "$work" && printf 'T\n\n' | "$root/build/genestitch"
}
export -f tool user_today
export tmp set_dir root

for _ in $(seq "$rounds"); do
    timed extract_plain bash -c "tool reads.fq 'T\n\n'"
    timed extract_gz bash -c "tool reads.fq.gz 'T\n\n'"
    timed igzip sh -c "igzip -dc '$set_dir/reads.fq.gz' >/dev/null"
    timed full_plain bash -c "tool reads.fq '\n0\n\n0\n\n\n'"
    timed full_gz bash -c "tool reads.fq.gz '\n0\n\n0\n\n\n'"
    timed gunzip_then_plain bash -c user_today
done

median() { sort -n -k1,1 "$tmp/$1" | awk '{ s[NR] = $1; m[NR] = $2 } END { i = int((NR + 1) / 2); printf "%s %s", s[i], m[i] }'; }
printf '%-20s %10s %10s\n' run seconds peak_MB
for row in extract_plain extract_gz igzip full_plain full_gz gunzip_then_plain; do
    read -r s kb <<<"$(median "$row")"
    printf '%-20s %10s %10.0f\n' "$row" "$s" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')"
    eval "s_$row=$s; kb_$row=$kb"
done
awk -v p="$s_extract_plain" -v g="$s_extract_gz" -v i="$s_igzip" -v u="$s_gunzip_then_plain" \
    -v fp="$s_full_plain" -v fg="$s_full_gz" -v mp="$kb_extract_plain" -v mg="$kb_extract_gz" 'BEGIN {
    printf "extract-only .fq.gz / plain: %.2f (target 1.3, or 1.1 x igzip -dc alone: %.2f)\n", g / p, g / i
    printf "full run .fq.gz / plain: %.2f\n", fg / fp
    printf "gzip -dc then plain / extract-only .fq.gz: %.1f (target >= 3)\n", u / g
    printf "peak memory .fq.gz - plain: %.0f MB (target <= 64)\n", (mg - mp) / 1024 }'
