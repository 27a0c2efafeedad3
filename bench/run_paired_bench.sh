#!/usr/bin/env bash
# Paired-end reads of one sample: ART's 2 x 150 reads of fragments of ~400 nt (sd 40), R2 on the
# other strand, of the first genes of at least 700 nt, each beside a mutant with two
# substitutions 280 nt apart (more than a read spans, well within a fragment) drawn at SHARE of
# the fragments; the genes get 300 random nt on each side, so that fragments reach their ends.
# Run with --both-strands on s_R1.fq and s_R2.fq. Per depth and share: the samples the run
# speaks of (1 is right), the planted mutants listed in 00_结论序列.fa as one sequence with both
# changes, those of them linked by fragments (连锁经配对reads证实), the sequences that are
# neither a wild type nor a planted mutant, the largest gap between a listed mutant's share and
# the planted share, and the run time (N, a base too thinly read, matches any). GENESTITCH_BIN
# runs another build's binary instead.
#
#   bench/run_paired_bench.sh [GENES.fa] [DEPTHS] [SHARES] [GENE_COUNT]
#   (defaults: bench/data/real_cds.fa, "30 100 300", "0.5 0.2", 5; sets in bench/out/)
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_genes "${1:-$default_genes}"
depths="${2:-30 100 300}"
shares="${3:-0.5 0.2}"
gene_count="${4:-5}"
bench_build genestitch
bin="${GENESTITCH_BIN:-$root/build/genestitch}"  # another build's binary, to compare
bench_install_art
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

printf '%-6s %-6s %8s %10s %16s %10s %9s %9s\n' depth share samples listed linked_by_mates wrong \
    share_gap seconds
for depth in $depths; do
    for share in $shares; do
        set_dir="$here/out/paired_${depth}_${share}"
        if [ ! -s "$set_dir/s_R1.fq" ]; then
            mkdir -p "$set_dir"
            python3 - "$genes" "$set_dir" "$gene_count" <<'PY'
import random, sys
from fasta import first_word, read_fasta
genes_file, set_dir, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
rng = random.Random(7)
genes = read_fasta(genes_file, first_word, upper=True)
chosen = [(n, s) for n, s in genes.items() if len(s) >= 700][:count]
other = {"A": "C", "C": "G", "G": "T", "T": "A"}
with open(f"{set_dir}/genes.fa", "w") as ref, open(f"{set_dir}/wild.fa", "w") as wild, \
        open(f"{set_dir}/mutant.fa", "w") as mutant, open(f"{set_dir}/mutants.fa", "w") as truth:
    for n, s in chosen:
        first = len(s) // 2 - 140
        m = list(s)
        for place in (first, first + 280):
            m[place] = other.get(m[place], "A")
        m = "".join(m)
        flank = lambda: "".join(rng.choice("ACGT") for _ in range(300))
        left, right = flank(), flank()
        ref.write(f">{n}\n{s}\n")
        truth.write(f">{n}\n{m}\n")
        wild.write(f">{n}_wt\n{left}{s}{right}\n")
        mutant.write(f">{n}_mut\n{left}{m}{right}\n")
PY
            for form in wild mutant; do
                fold=$(python3 -c "print(round($depth * ($share if '$form' == 'mutant' else 1 - $share), 2))")
                art_illumina -ss HS25 -i "$set_dir/$form.fa" -p -l 150 -f "$fold" -m 400 -s 40 \
                    -rs 11 -na -o "$set_dir/${form}_" >/dev/null
            done
            cat "$set_dir/wild_1.fq" "$set_dir/mutant_1.fq" >"$set_dir/s_R1.fq"
            cat "$set_dir/wild_2.fq" "$set_dir/mutant_2.fq" >"$set_dir/s_R2.fq"
            rm -f "$set_dir"/wild_?.fq "$set_dir"/mutant_?.fq
        fi
        bench_folder "$tmp/work" "$set_dir" genes.fa s_R1.fq s_R2.fq
        start=$(date +%s.%N)
        (cd "$tmp/work" && printf '\n\n\n' | "$bin" --both-strands --read-length auto \
            >/dev/null 2>&1) || true
        seconds=$(echo "$(date +%s.%N) - $start" | bc)
        python3 - "$set_dir" "$tmp/work/00_结论序列.fa" "$depth" "$share" "$seconds" <<'PY'
import sys
from fasta import read_fasta, reads_as
set_dir, concluded_file, depth, share, seconds = sys.argv[1:6]
wild, mutants = read_fasta(f"{set_dir}/genes.fa"), read_fasta(f"{set_dir}/mutants.fa")


samples, listed, linked, wrong, share_gap = set(), set(), set(), 0, 0.0
for header, sequence in read_fasta(concluded_file).items():
    gene = header[header.index(" 基因=") + len(" 基因=") : header.index(" 样品=")]
    samples.add(header[header.index(" 样品=") + len(" 样品=") :].split(" ")[0])
    if reads_as(sequence, mutants.get(gene)):
        listed.add(gene)
        share_gap = max(share_gap, abs(float(header.split(" 比例=")[1].split()[0]) - float(share)))
        # Tied by fragments: the answer marks only what it joins without them.
        if "连锁经配对reads证实" in header or (" 覆盖=" in header and "连锁未经" not in header):
            linked.add(gene)
    elif not reads_as(sequence, wild.get(gene)):
        wrong += 1
print(f"{depth:<6} {share:<6} {len(samples):>8} {f'{len(listed)}/{len(mutants)}':>10} "
      f"{f'{len(linked)}/{len(mutants)}':>16} {wrong:>10} {share_gap:>9.3f} {float(seconds):>9.1f}")
PY
    done
done
