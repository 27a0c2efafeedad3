#!/usr/bin/env bash
# Peak memory of a whole comparison run (both passes) on a 10-million-read file with 30% of the
# reads from the genes, and on files of reads that hit no gene (1 and 10 million reads), whose
# peak must not grow with their size.
#
#   bench/run_memory_bench.sh [READS] [GENES.fa]   (default 10000000 reads and
#                                                  bench/data/real_cds.fa; sets in bench/out/)
set -euo pipefail
source "$(dirname "$0")/common.sh"
reads="${1:-10000000}"
bench_genes "${2:-$default_genes}"
bench_build genestitch generate_bench_set
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

printf '%-24s %10s %10s %12s\n' set reads seconds peak_MB
for dataset in "hits_30:$reads:30" "no_hits_small:$((reads / 10)):0" "no_hits_large:$reads:0"; do
    IFS=: read -r name count percent <<<"$dataset"
    set_dir="$here/out/mem_$name"
    mkdir -p "$set_dir"
    if [ "$(cat "$set_dir/reads.count" 2>/dev/null)" != "$count $genes" ]; then
        # Exact reads: sequencing errors would select mutations, whose 2^n attempts are another matter.
        "$root/build/bench/generate_bench_set" "$set_dir" "$count" "$percent" "$genes" --exact
        echo "$count $genes" > "$set_dir/reads.count"
    fi
    work="$tmp/$name"
    bench_folder "$work" "$set_dir" genes.fa reads.fq
    # Comparison mode through both passes; the empty answers also pass any read-length prompt.
    (cd "$work" && printf '\n\n\n\n\n' | /usr/bin/time -f '%e %M' -o "$tmp/time" "$root/build/genestitch" >/dev/null 2>&1) || true
    read -r seconds kb <"$tmp/time"
    printf '%-24s %10s %10s %12.0f\n' "$name" "$count" "$seconds" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')"
    rm -rf "$work"
done
