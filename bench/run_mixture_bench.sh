#!/usr/bin/env bash
# Whole runs on mixtures of molecules: per gene (the first GENE_COUNT of at least 1,200 nt, 300
# random nt on each side) four changes, a substitution, a 3-nt deletion, a substitution and a
# 1-nt insertion (a frameshift), and the wild type at 40 % beside three mutants that share them
# at 30, 20 and 10 %. LAYOUT places the changes: "read" within 120 nt (one read covers them; the
# mutants cross: the first two changes, the last three, the last one), "fragment" 200 nt apart
# (farther than a read, within a fragment; the mutants nest: all four, the last two, the last
# one), "beyond" in two pairs 800 nt apart (farther than a fragment; nested). ART's HiSeq
# 2500 reads of 150 nt at DEPTH-fold, single or paired (fragments of 400, sd 40). Per layout, mode
# and depth: the genes whose molecules the answer gives, the true molecules it lists (an N, a base
# too thinly read, matches any) of all and of those with their share within 0.05, the listed
# sequences that are no true molecule, the genes it says it cannot tell, and the run time.
# GENESTITCH_BIN runs another build's binary instead.
#
#   bench/run_mixture_bench.sh [GENES.fa] [LAYOUTS] [DEPTHS] [MODES] [GENE_COUNT]
#   (defaults: bench/data/real_cds.fa, "read fragment beyond", "100 300 1000 3000",
#   "single paired", 6; sets in bench/out/mixture/)
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_genes "${1:-$default_genes}"
layouts="${2:-read fragment beyond}"
depths="${3:-100 300 1000 3000}"
modes="${4:-single paired}"
gene_count="${5:-6}"
bench_build genestitch
bin="${GENESTITCH_BIN:-$root/build/genestitch}"
bench_install_art
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

printf '%-9s %-7s %6s %6s %10s %14s %6s %7s %9s\n' layout mode depth told found within_0.05 \
    stray untold seconds
for layout in $layouts; do
    for mode in $modes; do
        for depth in $depths; do
            set_dir="$here/out/mixture/${layout}_${mode}_${depth}"
            if [ ! -s "$set_dir/truth.tsv" ]; then
                mkdir -p "$set_dir"
                python3 - "$genes" "$set_dir" "$layout" "$gene_count" <<'PY'
import random, sys
genes_file, set_dir, layout, count = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
rng = random.Random(11)
genes, name = {}, None
for line in open(genes_file):
    line = line.strip()
    if line.startswith(">"):
        name = line[1:].split()[0]
        genes[name] = ""
    elif name:
        genes[name] += line.upper()
chosen = [(n, s) for n, s in genes.items() if len(s) >= 1200][:count]
offsets = {"read": (-50, -10, 30, 70), "fragment": (-300, -100, 100, 300),
           "beyond": (-450, -400, 400, 450)}[layout]
# Within a read the molecules cross (A and B share only the deletion); farther apart they nest,
# as fragments that reach only the next place can tell them: crossing molecules there are
# ambiguous to any reads that short.
molecules = [("wild", 0.4, ()), ("A", 0.3, (0, 1)), ("B", 0.2, (1, 2, 3)), ("C", 0.1, (3,))]
if layout != "read":
    molecules = [("wild", 0.4, ()), ("A", 0.3, (0, 1, 2, 3)), ("B", 0.2, (2, 3)), ("C", 0.1, (3,))]
other = {"A": "C", "C": "G", "G": "T", "T": "A"}


def with_changes(s, places, held):
    out = list(s)
    for i in sorted(held, reverse=True):  # from the end, so that earlier places stay put
        p = places[i]
        if i in (0, 2):
            out[p] = other.get(out[p], "A")
        elif i == 1:
            del out[p:p + 3]
        else:
            out.insert(p, other.get(out[p], "A"))
    return "".join(out)


files = {m: open(f"{set_dir}/{m}.fa", "w") for m, _, _ in molecules}
with open(f"{set_dir}/genes.fa", "w") as ref, open(f"{set_dir}/truth.tsv", "w") as truth:
    for n, s in chosen:
        ref.write(f">{n}\n{s}\n")
        places = [len(s) // 2 + o for o in offsets]
        left = "".join(rng.choice("ACGT") for _ in range(300))
        right = "".join(rng.choice("ACGT") for _ in range(300))
        for m, share, held in molecules:
            sequence = with_changes(s, places, held)
            truth.write(f"{n}\t{m}\t{share}\t{sequence}\n")
            files[m].write(f">{n}_{m}\n{left}{sequence}{right}\n")
for f in files.values():
    f.close()
PY
                for m in wild A B C; do
                    share=$(awk -v m=$m '$2 == m { print $3; exit }' "$set_dir/truth.tsv")
                    fold=$(python3 -c "print(round($depth * $share, 2))")
                    if [ "$mode" = paired ]; then
                        art_illumina -ss HS25 -i "$set_dir/$m.fa" -p -l 150 -f "$fold" -m 400 \
                            -s 40 -rs 13 -na -o "$set_dir/${m}_" >/dev/null 2>&1
                    else
                        art_illumina -ss HS25 -i "$set_dir/$m.fa" -l 150 -f "$fold" -rs 13 -na \
                            -o "$set_dir/${m}_" >/dev/null 2>&1
                    fi
                done
                if [ "$mode" = paired ]; then
                    cat "$set_dir"/{wild,A,B,C}_1.fq >"$set_dir/s_R1.fq"
                    cat "$set_dir"/{wild,A,B,C}_2.fq >"$set_dir/s_R2.fq"
                else
                    cat "$set_dir"/{wild,A,B,C}_.fq >"$set_dir/s.fq"
                fi
                rm -f "$set_dir"/{wild,A,B,C}_*.fq "$set_dir"/{wild,A,B,C}.fa
            fi
            if [ "$mode" = paired ]; then
                bench_folder "$tmp/work" "$set_dir" genes.fa s_R1.fq s_R2.fq
            else
                bench_folder "$tmp/work" "$set_dir" genes.fa s.fq
            fi
            start=$(date +%s.%N)
            (cd "$tmp/work" && printf '\n\n\n' | "$bin" >/dev/null 2>&1) || true
            seconds=$(echo "$(date +%s.%N) - $start" | bc)
            printf '%-9s %-7s %6s ' "$layout" "$mode" "$depth"
            python3 - "$set_dir/truth.tsv" "$tmp/work/00_结论序列.fa" "$seconds" <<'PY'
import re, sys
from fasta import reads_as
truth_file, answer_file, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
truth = {}
for line in open(truth_file):
    gene, _, share, sequence = line.rstrip("\n").split("\t")
    truth.setdefault(gene, []).append((float(share), sequence))
listed, gene = {}, None
for line in open(answer_file, encoding="utf-8"):
    line = line.rstrip("\n")
    if line.startswith(">"):
        gene = line[line.index(" 基因=") + len(" 基因=") : line.index(" 样品=")]
        share = float(re.search(r" 比例=([0-9.]+)", line).group(1))
    else:
        listed.setdefault(gene, []).append((share, line))


found = within = stray = 0
total = sum(1 for molecules in truth.values() for share, _ in molecules if share >= 0.05)
for gene, molecules in listed.items():
    for share, sequence in molecules:
        match = [s for s, t in truth.get(gene, []) if reads_as(sequence, t)]
        if not match:
            stray += 1
            continue
        found += 1
        within += abs(share - match[0]) <= 0.05
untold = sum(1 for g in truth if g not in listed)
print(f"{len(listed):>6} {f'{found}/{total}':>10} {within:>14} {stray:>6} {untold:>7} {seconds:>9.1f}")
PY
        done
    done
done
