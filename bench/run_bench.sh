#!/usr/bin/env bash
# End-to-end read matching: genestitch in extract-only mode against `wc -l` on the same file, the
# literal hit test (each read against each slice with std::string::find) and BBDuk (Debian's
# bbmap, k=18, forward strand, exact, one thread). Two seeded sets of 150-nt reads: 3% and 60% of
# the reads from the genes. Prints reads/s, MB/s and peak memory of each, and the ratios.
#
#   bench/run_bench.sh [READS] [GENES.fa] [ROUNDS]   (default 2000000 reads,
#                                           bench/data/real_cds.fa and 3 rounds; sets are kept
#                                           in bench/out/)
# wc -l and genestitch run ROUNDS times in turn and their medians are printed: this machine is
# shared, and one run can take twice as long as the next.
set -euo pipefail
source "$(dirname "$0")/common.sh"
reads="${1:-2000000}"
literal_reads=20000  # the literal test is too slow for the whole file; its rate is measured on a prefix
rounds="${3:-3}"
bench_genes "${2:-$default_genes}"
bench_build genestitch generate_bench_set literal_extract
bench_packages bbmap

# Runs a command, prints "seconds peak_kB".
measure() { /usr/bin/time -f '%e %M' -o "$tmp/time" "$@" >/dev/null 2>&1; cat "$tmp/time"; }
# The median of lines "seconds peak_kB" on standard input.
median() { sort -n -k1,1 | awk '{ s[NR] = $1; m[NR] = $2 } END { i = int((NR + 1) / 2); print s[i], m[i] }'; }
rate() { awk -v n="$1" -v s="$2" 'BEGIN { printf "%.0f", (s > 0 ? n / s : 0) }'; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

printf '%-8s %-12s %10s %12s %10s %12s\n' set tool seconds reads/s MB/s peak_MB
for percent in 3 60; do
    set_dir="$here/out/set_${percent}"
    mkdir -p "$set_dir"
    if [ ! -s "$set_dir/reads.fq" ] || [ "$(cat "$set_dir/reads.count" 2>/dev/null)" != "$reads $genes" ]; then
        "$root/build/bench/generate_bench_set" "$set_dir" "$reads" "$percent" "$genes"
        echo "$reads $genes" > "$set_dir/reads.count"
    fi
    work="$tmp/work_$percent"
    bench_folder "$work" "$set_dir" genes.fa reads.fq
    megabytes=$(awk -v b="$(stat -L -c %s "$set_dir/reads.fq")" 'BEGIN { print b / 1e6 }')

    : >"$tmp/wc_runs"
    : >"$tmp/gs_runs"
    for _ in $(seq "$rounds"); do
        measure wc -l "$set_dir/reads.fq" >>"$tmp/wc_runs"
        (cd "$work" && rm -f 00_* && printf 'T\n\n' | measure "$root/build/genestitch") >>"$tmp/gs_runs"
    done
    read -r wc_s wc_kb < <(median <"$tmp/wc_runs")
    read -r gs_s gs_kb < <(median <"$tmp/gs_runs")
    head -n $((literal_reads * 4)) "$set_dir/reads.fq" > "$tmp/prefix.fq"
    read -r lit_s lit_kb < <(measure "$root/build/bench/literal_extract" "$set_dir/genes.fa" "$tmp/prefix.fq")
    read -r bb_s bb_kb < <(measure bbduk.sh in="$set_dir/reads.fq" ref="$set_dir/genes.fa" k=18 rcomp=f mm=f threads=1 \
        outm="$tmp/bbduk_matched.fq" overwrite=t)
    rm -rf "$work"

    for row in "wc-l $wc_s $wc_kb $reads" "genestitch $gs_s $gs_kb $reads" \
               "literal $lit_s $lit_kb $literal_reads" "bbduk $bb_s $bb_kb $reads"; do
        read -r tool s kb n <<<"$row"
        printf '%-8s %-12s %10s %12s %10s %12s\n' "${percent}%" "$tool" "$s" "$(rate "$n" "$s")" \
            "$(awk -v m="$megabytes" -v n="$n" -v r="$reads" -v s="$s" 'BEGIN { printf "%.1f", (s > 0 ? m * n / r / s : 0) }')" \
            "$(awk -v k="$kb" 'BEGIN { printf "%.0f", k / 1024 }')"
    done
    gs_rate=$(rate "$reads" "$gs_s")
    echo "  ratios on the ${percent}% set: genestitch/bbduk $(awk -v a="$gs_rate" -v b="$(rate "$reads" "$bb_s")" 'BEGIN { printf "%.1f", a / b }')," \
         "genestitch/literal $(awk -v a="$gs_rate" -v b="$(rate "$literal_reads" "$lit_s")" 'BEGIN { printf "%.0f", a / b }')," \
         "wc-l/genestitch $(awk -v a="$(rate "$reads" "$wc_s")" -v b="$gs_rate" 'BEGIN { printf "%.1f", a / b }')"
done
