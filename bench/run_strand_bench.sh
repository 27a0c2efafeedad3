#!/usr/bin/env bash
# Both strands: whole two-pass runs on reads drawn half from each strand of every gene (with a
# planted mutant in every fifth gene at 10 % of its reads), at 15-, 50- and 150-fold, without
# --both-strands, with it, and on the same reads all turned to the genes' strand (the ceiling).
# Prints per set the genes assembled (an unmutated record in the first pass) and the planted
# mutants found whole in the all-results file; then the extract-only time with the option against
# without it on the 3 % set of run_bench.sh (hyperfine, side by side).
#
#   bench/run_strand_bench.sh [GENES.fa]   (default bench/data/real_cds.fa; sets in bench/out/)
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_genes "${1:-$default_genes}"
bench_build genestitch generate_deep_set generate_bench_set
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# Runs genestitch with OPTIONS in a fresh folder over the set; leaves the folder in $tmp/work.
run() {
    local set_dir="$1" options="$2" work="$tmp/work"
    bench_folder "$work" "$set_dir" genes.fa reads.fq
    (cd "$work" && yes 149 | "$root/build/genestitch" $options >/dev/null 2>&1) || true
}
# Both passes write a gene's unmutated record under the same header: count the genes once.
assembled() { grep -o '^>.*_无突变1_' "$tmp/work/00_拼接结果（所有）.txt" 2>/dev/null | sort -u | wc -l; }
mutants_found() {
    local found=0
    while read -r header && read -r sequence; do
        grep -qx "$sequence" "$tmp/work/00_拼接结果（所有）.txt" 2>/dev/null && found=$((found + 1))
    done <"$1/mutants.fa"
    echo "$found"
}

printf '%-8s %-22s %9s %9s\n' depth reads genes mutants
for depth in 15 50 150; do
    for kind in delivered forward; do
        set_dir="$here/out/strands_${depth}_${kind}"
        minus=$([ "$kind" = delivered ] && echo 0.5 || echo 0)
        if [ ! -s "$set_dir/reads.fq" ]; then
            mkdir -p "$set_dir"
            "$root/build/bench/generate_deep_set" "$set_dir" "$genes" "$depth" 20000 0.005 0.0001 \
                "$minus" 0.1 >/dev/null
        fi
    done
    delivered="$here/out/strands_${depth}_delivered"
    total=$(($(wc -l <"$delivered/mutants.fa") / 2))
    run "$delivered" ""
    printf '%-8s %-22s %6s/44 %6s/%s\n' "$depth" "as delivered" "$(assembled)" "$(mutants_found "$delivered")" "$total"
    run "$delivered" "--both-strands"
    printf '%-8s %-22s %6s/44 %6s/%s\n' "$depth" "as delivered, -2" "$(assembled)" "$(mutants_found "$delivered")" "$total"
    run "$here/out/strands_${depth}_forward" ""
    printf '%-8s %-22s %6s/44 %6s/%s\n' "$depth" "turned forward" "$(assembled)" "$(mutants_found "$delivered")" "$total"
done

set_dir="$here/out/set_3"
if [ ! -s "$set_dir/reads.fq" ]; then
    mkdir -p "$set_dir"
    "$root/build/bench/generate_bench_set" "$set_dir" 2000000 3 "$genes" >/dev/null
fi
work="$tmp/extract"
bench_folder "$work" "$set_dir" genes.fa reads.fq
bench_packages hyperfine
hyperfine -w 1 -r 7 -N --prepare "sh -c 'rm -f $work/00_*'" \
    "sh -c 'cd $work && printf \"T\n\n\" | $root/build/genestitch >/dev/null'" \
    "sh -c 'cd $work && printf \"T\n\n\" | $root/build/genestitch --both-strands >/dev/null'"
