#!/usr/bin/env bash
# The verdicts against the truth: deep sets with a planted change in every fifth gene at a chosen
# share of its reads (all reads on the forward strand; KINDS "mixed": a substitution, an in-frame
# insertion, a deletion, a changed start and a changed end in turn; "frameshift": a 1-nt deletion
# and a 2-nt insertion in turn, which are reported but never assembled), whole runs answered with
# the reads' length. Per depth and share: planted mutations judged real (of those planted), error
# candidates judged real (every other selected mutation), the largest gap between the measured
# fraction and the share of the reads spanning the place that were drawn from the mutant (the
# planted share itself is only approached: at 500-fold its sampling alone spreads ±3 points), the
# out-of-frame candidates that are not planted and how many of them are judged real; of
# 00_结论序列.fa, the sequences that are neither a gene's wild type nor its planted mutant, the
# planted mutants listed (their Ns, bases too thinly read, aside), those of them with an N, the
# largest gap between a listed mutant's share and the share of the reads spanning its place that
# were drawn from it, and the unplanted genes whose
# wild type is listed; and the run time. GENESTITCH_BIN runs another build's binary instead.
#
#   bench/run_verdict_bench.sh [GENES.fa] [DEPTHS] [SHARES] [KINDS]
#   (defaults: bench/data/real_cds.fa, "50 150 500 1500", "0.5 0.1 0.02", mixed; sets in
#   bench/out/)
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_genes "${1:-$default_genes}"
depths="${2:-50 150 500 1500}"
shares="${3:-0.5 0.1 0.02}"
kinds="${4:-mixed}"
bench_build genestitch generate_deep_set
bin="${GENESTITCH_BIN:-$root/build/genestitch}"  # another build's binary, to compare
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

printf '%-7s %-6s %12s %14s %14s %16s %12s %12s %9s %9s %9s %9s\n' depth share planted_real \
    errors_real fraction_gap frameshift_errors fa_wrong fa_mutants fa_with_n share_gap fa_wild \
    seconds
for depth in $depths; do
    for share in $shares; do
        set_dir="$here/out/verdict_${depth}_${share}_${kinds}"
        if [ ! -s "$set_dir/reads.fq" ]; then
            mkdir -p "$set_dir"
            "$root/build/bench/generate_deep_set" "$set_dir" "$genes" "$depth" 20000 0.005 0.0001 \
                0 "$share" "$kinds" >/dev/null
        fi
        bench_folder "$tmp/work" "$set_dir" genes.fa reads.fq
        start=$(date +%s.%N)
        (cd "$tmp/work" && yes 149 | "$bin" >/dev/null 2>&1) || true
        seconds=$(echo "$(date +%s.%N) - $start" | bc)
        python3 - "$set_dir" "$tmp/work/00_突变汇总.tsv" "$share" "$depth" "$seconds" \
            "$tmp/work/00_结论序列.fa" <<'PY'
import re, sys
from fasta import read_fasta, reads_as
set_dir, table, share, depth, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4], float(sys.argv[5])
concluded_file = sys.argv[6]
wild = read_fasta(f"{set_dir}/genes.fa")
mutants = read_fasta(f"{set_dir}/mutants.fa", lambda header: header[: -len("_mutant")])
concluded = []  # (gene, sequence, share)
name = None
for line in open(concluded_file, encoding="utf-8"):
    line = line.rstrip("\n")
    if line.startswith(">"):
        name = line[line.index(" 基因=") + len(" 基因=") : line.index(" 样品=")]
        share_of = float(re.search(r" 比例=([0-9.]+)", line).group(1))
    else:
        concluded.append((name, line, share_of))


fa_wrong = sum(1 for g, s, _ in concluded
               if not reads_as(s, wild.get(g)) and not reads_as(s, mutants.get(g)))
fa_mutants = len({g for g, s, _ in concluded if g in mutants and reads_as(s, mutants[g])})
fa_with_n = len({g for g, s, _ in concluded if g in mutants and reads_as(s, mutants[g])
                 and s != mutants[g]})
fa_wild = len({g for g, s, _ in concluded if g not in mutants and reads_as(s, wild.get(g))})

planted = {}  # gene -> (kind, first, last, share): the CDS bases the change touches, and the
# share of the reads spanning them that were drawn from the mutant
for line in open(f"{set_dir}/planted.tsv"):
    gene, kind, first, last, from_mutant, from_gene = line.split("\t")
    spanning = int(from_mutant) + int(from_gene)
    planted[gene] = (kind, int(first), int(last), int(from_mutant) / spanning if spanning else share)
share_gap = max([abs(f - planted[g][3]) for g, s, f in concluded
                 if g in mutants and g in planted and reads_as(s, mutants[g])] or [0])
lines = [r.rstrip("\n").split("\t") for r in open(table, encoding="utf-8-sig")]
column = {name: i for i, name in enumerate(lines[0])}
found, errors_real, gap = set(), 0, 0.0
shift_candidates, shifts_real = 0, 0
for row in lines[1:]:
    gene, dna, effect = row[column["基因"]], row[column["HGVS c."]], row[column["影响"]]
    fraction, verdict = row[column["比例"]], row[column["结论"]]
    numbers = re.match(r"c\.(-?\d+)(?:_(-?\d+))?", dna)
    first = int(numbers.group(1)) if numbers else 0
    last = int(numbers.group(2) or first) if numbers else 0
    kind, p_first, p_last, drawn = planted.get(gene, ("", -10, -10, share))
    # The notation may shift an indel within a repeat or write a start change from c.1.
    is_planted = first <= p_last + 3 and last >= p_first - 3
    if "frameshift" in effect and not is_planted:
        shift_candidates += 1
        shifts_real += verdict.startswith("真实突变")
    if not verdict.startswith("真实突变"):
        continue
    if is_planted:
        found.add(gene)
        gap = max(gap, abs(float(fraction) - drawn))
    else:
        errors_real += 1
print(f"{depth:<7} {share:<6} {len(found):>5}/{len(planted):<6} {errors_real:>14} "
      f"{100 * gap:>12.1f}pp {f'{shifts_real}/{shift_candidates}':>16} {fa_wrong:>12} "
      f"{f'{fa_mutants}/{len(mutants)}':>12} {fa_with_n:>9} {share_gap:>9.3f} "
      f"{f'{fa_wild}/{len(wild) - len(mutants)}':>9} {seconds:>9.1f}")
PY
    done
done
