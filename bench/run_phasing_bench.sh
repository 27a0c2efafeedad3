#!/usr/bin/env bash
# The phasing against mixtures of molecules that share changes (bench/generate_mixture_set.cpp):
# per layout of the changes (within a read, within a fragment, in two groups farther apart than a
# fragment, a mutant library over the whole gene), single reads and mates, and depth, 200 genes
# each: genes told, true molecules of 5 % and more found within 0.05, genes told exactly, stray
# molecules, genes left untold and stray combinations in their blocks, microseconds per gene and
# EM rounds per gene (bench/phasing_bench.cpp).
#
#   bench/run_phasing_bench.sh [LAYOUTS] [DEPTHS] [MODES] [GENES]
#   (defaults: "read fragment beyond library", "100 300 1000 3000", "single paired", 200; sets in
#   bench/out/phasing/)
set -euo pipefail
source "$(dirname "$0")/common.sh"
layouts="${1:-read fragment beyond library}"
depths="${2:-100 300 1000 3000}"
modes="${3:-single paired}"
genes="${4:-200}"
bench_build generate_mixture_set phasing_bench
mkdir -p "$here/out/phasing"

printf '%-9s %-7s %6s %6s %6s %11s %6s %6s %7s %13s %11s %10s\n' layout mode depth genes told \
    found exact stray untold stray_blocks ms_per_gene em_rounds
for layout in $layouts; do
    for mode in $modes; do
        for depth in $depths; do
            set_file="$here/out/phasing/${layout}_${mode}_${depth}_${genes}.txt"
            [ -s "$set_file" ] ||
                "$root/build/bench/generate_mixture_set" "$set_file" "$layout" "$depth" "$mode" "$genes"
            printf '%-9s %-7s %6s ' "$layout" "$mode" "$depth"
            "$root/build/bench/phasing_bench" "$set_file"
        done
    done
done
