#!/usr/bin/env bash
# Deep coverage: whole two-pass runs on reads with sequencing errors drawn from every gene of a
# FASTA at 300-, 1,000- and 3,000-fold among random background reads, against the extract-only
# run of the same file. Prints per set: reads, selected mutations before and after the cut of the
# combination search, attempts, seconds and peak memory of both runs, the time per attempt
# (the full run less two extract-only passes, per attempt: an upper bound, as it holds the
# grading of every gene too) and the size of the console output and the run log.
#
#   bench/run_deep_bench.sh [GENES.fa]   (default ../shared/data/real_cds.fa; sets in bench/out/)
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_genes "${1:-$default_genes}"
bench_build genestitch generate_deep_set
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# Runs genestitch in a fresh folder over the set with the given answers; prints "seconds peak_kB".
run() {
    local set_dir="$1" answers="$2" work="$tmp/work"
    bench_folder "$work" "$set_dir" genes.fa reads.fq
    (cd "$work" && printf "$answers" | /usr/bin/time -f '%e %M' -o "$tmp/time" \
        "$root/build/genestitch" >"$tmp/console" 2>&1) || true
    cp "$work/00_日志.txt" "$tmp/log" 2>/dev/null || true
    cat "$tmp/time"
}

printf '%-10s %10s %9s %9s %9s %8s %8s %9s %8s %9s %10s %9s\n' set reads genes_cut entries_max \
    attempts extract_s full_s full/extr peak_MB ms/attempt console_MB log_MB
# name:depth:background reads
for row in "300x:300:9870000" "1000x:1000:4000000" "3000x:3000:4000000"; do
    IFS=: read -r name depth background <<<"$row"
    set_dir="$here/out/deep_$name"
    mkdir -p "$set_dir"
    if [ "$(cat "$set_dir/made" 2>/dev/null)" != "$depth $background $genes" ]; then
        "$root/build/bench/generate_deep_set" "$set_dir" "$genes" "$depth" "$background" >/dev/null
        echo "$depth $background $genes" >"$set_dir/made"
    fi
    reads=$(( $(wc -l <"$set_dir/reads.fq") / 4 ))
    read -r extract_s _ < <(run "$set_dir" 'T\n\n')
    # Comparison through both passes; 0 answers the read-length question (every read is kept).
    read -r full_s full_kb < <(run "$set_dir" '\n0\n\n0\n\n\n')
    attempts=$(grep -c " 参考以下突变位置进行序列拼接：" "$tmp/log" || true)
    cut=$(grep -c "个进行组合拼接，以下不参与拼接：" "$tmp/log" || true)
    most=$(grep -o "突变位置共[0-9]*个" "$tmp/log" | grep -o "[0-9]*" | sort -n | tail -1)
    awk -v name="$name" -v reads="$reads" -v cut="$cut" -v most="${most:--}" -v a="$attempts" \
        -v e="$extract_s" -v f="$full_s" -v kb="$full_kb" \
        -v cb="$(stat -c %s "$tmp/console")" -v lb="$(stat -c %s "$tmp/log")" 'BEGIN {
        printf "%-10s %10d %9d %9s %9d %8.2f %8.2f %9.1f %8.0f %9.3f %10.1f %9.1f\n",
            name, reads, cut, most, a, e, f, f / e, kb / 1024,
            (a > 0 ? (f - 2 * e) * 1000 / a : 0), cb / 1e6, lb / 1e6 }'
done
