#!/usr/bin/env bash
# A large reference costs little more than a small one: extract-only over the same 2 M reads
# (3 % from the genes of GENES.fa) with those genes alone, and with them plus 5,000 random 1-kb
# coding sequences (5 Mb), side by side (interleaved, ROUNDS times each; the median is printed).
# With a compressed copy of the reads it also compares the run on the .fq.gz with `igzip -dc`
# alone, the floor the decompressor sets.
#
#   bench/run_panel_bench.sh [GENES.fa] [ROUNDS]   (default bench/data/real_cds.fa, 5)
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_genes "${1:-$default_genes}"
rounds="${2:-5}"
bench_build genestitch generate_bench_set
bench_install_igzip
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

set_dir="$here/out/panel_set"
mkdir -p "$set_dir"
if [ "$(cat "$set_dir/made" 2>/dev/null)" != "$genes" ]; then
    "$root/build/bench/generate_bench_set" "$set_dir" 2000000 3 "$genes" >/dev/null
    # 5,000 random coding sequences of 1 kb: ATG, 332 random sense codons, TAA.
    python3 - "$set_dir/genes.fa" "$set_dir/panel.fa" <<'EOF'
import random, sys
rng = random.Random(5000)
stops = {"TAA", "TAG", "TGA"}
codons = [a + b + c for a in "ACGT" for b in "ACGT" for c in "ACGT" if a + b + c not in stops]
with open(sys.argv[2], "w") as out:
    out.write(open(sys.argv[1]).read())
    for n in range(5000):
        out.write(">random_cds_%d\nATG%sTAA\n" % (n, "".join(rng.choice(codons) for _ in range(332))))
EOF
    gzip -6 -c "$set_dir/reads.fq" >"$set_dir/reads.fq.gz"
    echo "$genes" >"$set_dir/made"
fi

run() {  # reference file, reads file, row
    local work="$tmp/work"
    rm -rf "$work" && mkdir -p "$work"
    ln -s "$set_dir/$1" "$work/genes.fa"
    ln -s "$set_dir/$2" "$work/$2"
    (cd "$work" && printf 'T\n\n' | /usr/bin/time -f '%e %M' -o "$tmp/time" "$root/build/genestitch" >/dev/null 2>&1) || true
    cat "$tmp/time" >>"$tmp/$3"
}
for _ in $(seq "$rounds"); do
    run genes.fa reads.fq small
    run panel.fa reads.fq panel
    run genes.fa reads.fq.gz small_gz
    /usr/bin/time -f '%e %M' -o "$tmp/time" sh -c "igzip -dc '$set_dir/reads.fq.gz' >/dev/null"
    cat "$tmp/time" >>"$tmp/igzip"
done
median() { sort -n -k1,1 "$tmp/$1" | awk '{ s[NR] = $1; m[NR] = $2 } END { i = int((NR + 1) / 2); printf "%s %s", s[i], m[i] }'; }
printf '%-28s %10s %10s %12s\n' run seconds peak_MB reads/s
for row in small panel small_gz igzip; do
    read -r s kb <<<"$(median "$row")"
    printf '%-28s %10s %10.0f %12.0f\n' "$row" "$s" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" \
        "$(awk -v s="$s" 'BEGIN { print 2000000 / s }')"
    eval "s_$row=$s"
done
awk -v a="$s_small" -v b="$s_panel" -v g="$s_small_gz" -v i="$s_igzip" 'BEGIN {
    printf "panel / genes alone: %.2f (target 1.5)\n", b / a
    printf ".fq.gz run / igzip -dc alone: %.2f\n", g / i }'
