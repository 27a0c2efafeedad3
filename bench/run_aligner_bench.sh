#!/usr/bin/env bash
# Which alignment library places reads on their genes: parasail, SSW, WFA2 and edlib (and the
# program's own ReadAligner, "chosen") against minimap2 -ax sr on the same reads. Prints per set
# and library the share of the reads minimap2 maps with MAPQ >= 20 that get the same gene start
# and the same CIGAR, soft clips aside, alignments per second on one thread, and the share of
# reads whose alignment scores the optimum of ReadAligner's scoring; then the same over all sets
# (rate: the slowest set's) and the library the figures choose.
#
# Sets (in bench/out/aligner/):
#   ecoli         real Illumina GA reads (30-100 nt, both mates) of E. coli's thrL and thrA
#   ecoli_edited  the same reads against genes.fa with substitutions, a 36-nt insertion and a
#                 30-nt deletion (read as a deletion and an insertion) and 1- and 2-nt frameshifts
#                 planted, so that every read carries a change
#   deep          generate_deep_set: 150-nt reads from both strands, running off the genes' ends,
#                 errors and rare 1-nt indels, a fifth of the genes with planted mixed mutants
#   art_single    ART HS25 reads of the genes with long and short indels, a 36-nt replacement
#                 and substitutions planted, trimmed as a delivery is (trimmed_reads.py)
#   art_paired    ART 2 x 150 pairs (fragments ~350 nt) of the same changed genes with 150
#                 random nt either side, both mates placed on their own
#
#   [BUILD=folder] [SECONDS_EACH=1] bench/run_aligner_bench.sh [GENES.fa] [REAL_SET_FOLDER]
#   (defaults: bench/data/real_cds.fa; the E. coli set from /work/shared/tools/real_ecoli.sh)
set -euo pipefail
source "$(dirname "$0")/common.sh"
genes="${1:-$default_genes}"
build="${BUILD:-$root/build-aligner}"
seconds="${SECONDS_EACH:-1}"
out="$here/out/aligner"
mkdir -p "$out"

bench_packages libwfa2-dev libparasail-dev libedlib-dev libssw-dev minimap2 samtools seqkit \
    art-nextgen-simulation-tools
bench_build_in "$build" aligner_bench generate_deep_set

# Genes with changes planted: per gene of at least 700 nt, in turn one of the changes below in
# its middle third and a substitution every 97 nt; MUTATED.fa holds them.
plant_changes() {
    python3 - "$1" "$2" <<'PY'
import random, sys
from fasta import first_word, read_fasta
genes_file, out = sys.argv[1], sys.argv[2]
rng = random.Random(5)
genes = read_fasta(genes_file, first_word, upper=True)
other = lambda b: rng.choice([c for c in "ACGT" if c != b])
random_bases = lambda n: "".join(rng.choice("ACGT") for _ in range(n))
kinds = ["del40", "del24", "ins30", "ins12", "replace36", "del1", "ins2", "del2", "ins1", "del36"]
with open(out, "w") as f:
    for i, (n, s) in enumerate(genes.items()):
        if len(s) < 700:
            continue
        m = list(s)
        for p in range(50, len(m), 97):
            m[p] = other(m[p])
        kind, at = kinds[i % len(kinds)], len(m) // 2
        size = int("".join(c for c in kind if c.isdigit()))
        if kind.startswith("del"):
            del m[at:at + size]
        elif kind.startswith("ins"):
            m[at:at] = random_bases(size)
        else:
            m[at:at + size] = random_bases(size)
        f.write(f">{n}\n{''.join(m)}\n")
PY
}

make_sets() {
    local real="$1"
    if [ -n "$real" ] && [ ! -s "$out/ecoli/reads.fq" ]; then
        mkdir -p "$out/ecoli" "$out/ecoli_edited"
        # Mates named apart, since the comparison goes by name.
        { zcat "$real/ecoli_1K_1.fq.gz" | awk 'NR % 4 == 1 { sub(/\/1$/, "", $1); $0 = $1 ".1" } 1'
          zcat "$real/ecoli_1K_2.fq.gz" | awk 'NR % 4 == 1 { sub(/\/2$/, "", $1); $0 = $1 ".2" } 1'
        } >"$out/ecoli/reads.fq"
        cp "$real/genes.fa" "$out/ecoli/genes.fa"
        cp "$out/ecoli/reads.fq" "$out/ecoli_edited/reads.fq"
        python3 - "$real/genes.fa" "$out/ecoli_edited/genes.fa" <<'PY'
import random, sys
from fasta import read_fasta
rng = random.Random(3)
genes = read_fasta(sys.argv[1])
other = lambda b: rng.choice([c for c in "ACGT" if c != b])
with open(sys.argv[2], "w") as f:
    for n, s in genes.items():
        m = list(s)
        for p in range(10, len(m), 41):  # every read of 41 nt or more spans one
            m[p] = other(m[p])
        if n.startswith("thrA"):
            # Read against the edited gene: an in-frame 36-nt deletion, a 30-nt insertion, a 1-nt
            # insertion and a 2-nt deletion (from the gene's view).
            m[520:521] = []                                    # reads carry 1 extra base
            m[400:400] = list("GA")                            # reads lack 2 bases
            m[300:330] = []                                    # reads carry 30 extra bases
            m[150:150] = list("".join(rng.choice("ACGT") for _ in range(36)))  # reads lack 36
        else:
            m[40:41] = []
        f.write(f">{n}\n{''.join(m)}\n")
PY
    fi
    if [ ! -s "$out/deep/reads.fq" ]; then
        mkdir -p "$out/deep"
        "$build/bench/generate_deep_set" "$out/deep" "$genes" 20 0 0.005 0.001 0.5 0.5 mixed \
            >/dev/null
    fi
    if [ ! -s "$out/art_single/reads.fq" ]; then
        mkdir -p "$out/art_single"
        cp "$genes" "$out/art_single/genes.fa"
        plant_changes "$genes" "$out/art_single/mutated.fa"
        python3 "$here/trimmed_reads.py" "$out/art_single/mutated.fa" 30 17 \
            "$out/art_single/reads.fq" >/dev/null
    fi
    if [ ! -s "$out/art_paired/reads.fq" ]; then
        mkdir -p "$out/art_paired"
        cp "$genes" "$out/art_paired/genes.fa"
        plant_changes "$genes" "$out/art_paired/mutated.fa"
        python3 - "$out/art_paired/mutated.fa" "$out/art_paired/flanked.fa" <<'PY'
import random, sys
from fasta import read_fasta
rng = random.Random(9)
flank = lambda: "".join(rng.choice("ACGT") for _ in range(150))
with open(sys.argv[2], "w") as f:
    for name, sequence in read_fasta(sys.argv[1]).items():
        f.write(f">{name}\n{flank()}{sequence}{flank()}\n")
PY
        art_illumina -ss HS25 -i "$out/art_paired/flanked.fa" -p -l 150 -f 15 -m 350 -s 35 \
            -rs 23 -na -o "$out/art_paired/r" >/dev/null
        { awk 'NR % 4 == 1 { sub(/\/1$/, "", $1); $0 = $1 ".1" } 1' "$out/art_paired/r1.fq"
          awk 'NR % 4 == 1 { sub(/\/2$/, "", $1); $0 = $1 ".2" } 1' "$out/art_paired/r2.fq"
        } >"$out/art_paired/reads.fq"
        rm -f "$out/art_paired/r1.fq" "$out/art_paired/r2.fq"
    fi
}

real="${2:-}"
if [ -z "$real" ] && [ -x /work/shared/tools/real_ecoli.sh ]; then
    [ -s "$out/ecoli_source/ecoli_thr/genes.fa" ] ||
        /work/shared/tools/real_ecoli.sh "$out/ecoli_source" >/dev/null
    real="$out/ecoli_source/ecoli_thr"
fi
make_sets "$real"

echo "genes: $genes"
results="$out/results.txt"
: >"$results"
for set in ecoli ecoli_edited deep art_single art_paired; do
    [ -s "$out/$set/reads.fq" ] || continue
    minimap2 -ax sr -t "$jobs" "$out/$set/genes.fa" "$out/$set/reads.fq" 2>/dev/null \
        >"$out/$set/minimap2.sam"
    echo "== $set"
    "$build/bench/aligner_bench" "$out/$set/genes.fa" "$out/$set/reads.fq" \
        "$out/$set/minimap2.sam" "$seconds" | tee -a "$results" | sed 's/^/  /'
done

echo "== over all sets"
awk '$2 == "compared" {
        lib = $1; compared[lib] += $3; agreed[lib] += $3 * $5 / 100; optimal[lib] += $3 * $10 / 100
        if (!(lib in slowest) || $7 < slowest[lib]) slowest[lib] = $7
        if (!(lib in order)) { order[lib] = ++libs; names[libs] = lib }
     }
     END {
        for (i = 1; i <= libs; ++i) {
            lib = names[i]
            printf "  %-10s agree %7.3f %%  optimal %7.3f %%  slowest %10.0f alignments/s\n", lib,
                100 * agreed[lib] / compared[lib], 100 * optimal[lib] / compared[lib], slowest[lib]
        }
        # The most agreement; within 0.2 points of it, the most often optimal; within 0.2 points
        # of that too, the faster, where rates a tenth apart or less count as even (one run on a
        # shared machine tells them no better) and the first listed stays.
        for (i = 1; i <= libs; ++i) {
            lib = names[i]
            if (lib == "chosen") continue
            a = agreed[lib] / compared[lib]; o = optimal[lib] / compared[lib]
            better = best == "" || a > best_a + 0.002 ||
                (a > best_a - 0.002 && (o > best_o + 0.002 ||
                    (o > best_o - 0.002 && slowest[lib] > 1.1 * slowest[best])))
            if (better) { best = lib; best_a = a; best_o = o }
        }
        print "  choice: " best "; ReadAligner (\"chosen\") is built on parasail"
     }' "$results"
