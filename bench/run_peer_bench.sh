#!/usr/bin/env bash
# genestitch's verdicts beside three common callers on the same reads and the same genes.fa:
# minimap2 -ax sr, then bcftools mpileup | call -mv (diploid: the haploid model leaves out even a
# change in half the reads, as a pool has no genotype), freebayes --pooled-continuous
# --min-alternate-fraction 0.01, and ivar variants -t 0.01 on samtools mpileup; bcftools' calls of
# QUAL 20 and more, every allele freebayes gives (in this mode its QUAL is a diploid genotype's,
# about 0 for an allele in a tenth of the reads), ivar's that pass its test. The sets are those of
# run_verdict_bench.sh (whole runs answered with 149) and run_paired_bench.sh (--both-strands
# --read-length auto), made as those make them when missing. genestitch's calls are the rows of its
# 00_突变汇总.tsv judged real (with the changed starts and ends only its slices find, which 00_突变.vcf
# leaves out), at their 比例. Per set and caller: the planted changes called (a call within 3 bases of
# the planted span counts; a paired set plants two per gene), the other calls, the largest gap
# between the fraction of a planted change's closest call and the share of the reads spanning the
# place drawn from the mutant (planted.tsv; for paired sets counted from the reads' names at the
# place), and the seconds (the callers' with the mapping). Then each call genestitch alone makes,
# and each all three others make and genestitch does not. GENESTITCH_BIN runs another build's binary
# instead.
#
#   bench/run_peer_bench.sh [GENES.fa] [DEPTHS] [SHARES] [PAIRED_DEPTHS] [PAIRED_SHARES]
#   (defaults: bench/data/real_cds.fa, "150 500 1500", "0.5 0.1 0.02", "30 100 300", "0.5 0.2";
#   an empty list leaves those sets out; sets in bench/out/)
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_genes "${1:-$default_genes}"
depths="${2-150 500 1500}"
shares="${3-0.5 0.1 0.02}"
paired_depths="${4-30 100 300}"
paired_shares="${5-0.5 0.2}"
bench_build genestitch generate_deep_set
bin="${GENESTITCH_BIN:-$root/build/genestitch}"  # another build's binary, to compare
bench_install_peers() { bench_packages minimap2 samtools bcftools freebayes ivar; }
bench_install_peers
threads=$((jobs < 8 ? jobs : 8))
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

seconds_since() { echo "$(date +%s.%N) - $1" | bc; }

# The three callers on READS... of SET_DIR, in $tmp/peers; their times in $tmp/peers/seconds.
run_peers() {
    local set_dir="$1" start map_seconds
    shift
    rm -rf "$tmp/peers" && mkdir -p "$tmp/peers" && cd "$tmp/peers"
    ln -s "$set_dir/genes.fa" genes.fa
    samtools faidx genes.fa
    start=$(date +%s.%N)
    minimap2 -t "$threads" -ax sr genes.fa "$@" 2>/dev/null | samtools sort -o aln.bam - 2>/dev/null
    samtools index aln.bam
    map_seconds=$(seconds_since "$start")
    # The depth caps lifted: at 1,500-fold they would hide the reads, and indels above 250-fold.
    start=$(date +%s.%N)
    bcftools mpileup -f genes.fa -d 1000000 -L 1000000 -a AD -Ou aln.bam 2>/dev/null |
        bcftools call -mv -Ov -o bcftools.vcf 2>/dev/null
    echo "bcftools $(echo "$map_seconds + $(seconds_since "$start")" | bc)" >seconds
    start=$(date +%s.%N)
    freebayes -f genes.fa --pooled-continuous --min-alternate-fraction 0.01 aln.bam >freebayes.vcf
    echo "freebayes $(echo "$map_seconds + $(seconds_since "$start")" | bc)" >>seconds
    start=$(date +%s.%N)
    samtools mpileup -aa -A -d 0 -B -Q 0 --reference genes.fa aln.bam 2>/dev/null |
        ivar variants -p ivar -q 20 -t 0.01 -r genes.fa >/dev/null 2>&1
    echo "ivar $(echo "$map_seconds + $(seconds_since "$start")" | bc)" >>seconds
    cd - >/dev/null
}

# The table's rows of one set, and its findings appended to $tmp/findings.
judge() {
    python3 - "$1" "$2" "$3" "$tmp/work/00_突变汇总.tsv" "$tmp/peers" "$tmp/findings" <<'PY'
import re, subprocess, sys
from fasta import first_word, read_fasta
label, set_dir, seconds, own_table, peers, findings_file = sys.argv[1:7]

# planted: [gene, first, last, drawn share]
if label.startswith("verdict"):
    planted = []
    for line in open(f"{set_dir}/planted.tsv"):
        gene, _, first, last, from_mutant, from_gene = line.split("\t")
        spanning = int(from_mutant) + int(from_gene)
        planted.append([first_word(gene), int(first), int(last),
                        int(from_mutant) / spanning if spanning else float("nan")])
else:
    wild = read_fasta(f"{set_dir}/genes.fa", first_word)
    mutants = read_fasta(f"{set_dir}/mutants.fa", first_word)
    planted = []
    for gene, mutant in mutants.items():
        for at, (w, m) in enumerate(zip(wild[gene], mutant), 1):
            if w != m:
                names = subprocess.run(["samtools", "view", "-F", "0x904", f"{peers}/aln.bam",
                                        f"{gene}:{at}-{at}"], capture_output=True, text=True,
                                       check=True).stdout.splitlines()
                from_mutant = sum("_mut-" in n.split("\t")[0] for n in names)
                planted.append([gene, at, at, from_mutant / len(names) if names else float("nan")])


def vcf_calls(path, fraction_of, min_qual=None):
    """(gene, first, last, fraction) of each ALT allele of the records of PATH."""
    calls = []
    for line in open(path, encoding="utf-8"):
        if line.startswith("#"):
            continue
        f = line.rstrip("\n").split("\t")
        if min_qual is not None and (f[5] == "." or float(f[5]) < min_qual):
            continue
        info = dict(kv.split("=", 1) for kv in f[7].split(";") if "=" in kv)
        sample = dict(zip(f[8].split(":"), f[9].split(":")))
        pos = int(f[1])
        for i, alt in enumerate(f[4].split(",")):
            if alt not in ("<*>", "*", "."):
                calls.append((f[0], pos, pos + len(f[3]) - 1, fraction_of(info, sample, i)))
    return calls


def ad_share(info, sample, i):
    depths = [int(x) for x in sample["AD"].split(",")]
    return depths[i + 1] / sum(depths) if sum(depths) else 0.0


def ivar_calls(path):
    calls = []
    lines = [line.rstrip("\n").split("\t") for line in open(path)]
    column = {name: i for i, name in enumerate(lines[0])}
    for f in lines[1:]:
        if f[column["PASS"]] != "TRUE":
            continue
        pos, alt = int(f[column["POS"]]), f[column["ALT"]]
        last = pos + len(alt) - 1 if alt.startswith("-") else pos  # the deleted bases follow POS
        calls.append((f[column["REGION"]], pos, last, float(f[column["ALT_FREQ"]])))
    return calls


def own_calls(path):
    """The rows judged real, at the CDS bases their HGVS names (the notation may shift an indel
    within a repeat or write a start change from c.1, which the 3 bases' slack absorbs)."""
    lines = [r.rstrip("\n").split("\t") for r in open(path, encoding="utf-8-sig")]
    column = {name: i for i, name in enumerate(lines[0])}
    calls = []
    for row in lines[1:]:
        if not row[column["结论"]].startswith("真实突变"):
            continue
        numbers = re.match(r"c\.(-?\d+)(?:_(-?\d+))?", row[column["HGVS c."]])
        first = int(numbers.group(1)) if numbers else 0
        last = int(numbers.group(2) or first) if numbers else 0
        calls.append((first_word(row[column["基因"]]), first, last, float(row[column["比例"]])))
    return calls


callers = {
    "genestitch": (own_calls(own_table), float(seconds)),
    "bcftools": (vcf_calls(f"{peers}/bcftools.vcf", ad_share, 20), None),
    "freebayes": (vcf_calls(f"{peers}/freebayes.vcf", lambda info, s, i:
                            int(s["AO"].split(",")[i]) / int(s["DP"])), None),
    "ivar": (ivar_calls(f"{peers}/ivar.tsv"), None),
}
for line in open(f"{peers}/seconds"):
    name, value = line.split()
    callers[name] = (callers[name][0], float(value))


def near(call, gene, first, last):
    return call[0] == gene and call[1] <= last + 3 and call[2] >= first - 3


def is_planted(call):
    return any(near(call, g, first, last) for g, first, last, _ in planted)


for name, (calls, secs) in callers.items():
    found, gap = 0, 0.0
    for gene, first, last, drawn in planted:
        at_place = [c[3] for c in calls if near(c, gene, first, last)]
        if at_place:
            found += 1
            gap = max(gap, min(abs(f - drawn) for f in at_place))
    errors = sum(not is_planted(c) for c in calls)
    print(f"{label:<20} {name:<11} {f'{found}/{len(planted)}':>8} {errors:>7} "
          f"{100 * gap:>10.1f}pp {secs:>8.1f}")

own, peer_names = callers["genestitch"][0], ["bcftools", "freebayes", "ivar"]
with open(findings_file, "a") as out:
    def tell(what, call, shares):
        kind = "planted" if is_planted(call) else "unplanted"
        out.write(f"{label:<20} {what:<22} {call[0]} {call[1]}-{call[2]} ({kind}) {shares}\n")

    for call in own:
        if not any(near(c, *call[:3]) for p in peer_names for c in callers[p][0]):
            tell("genestitch alone", call, f"genestitch {call[3]:.3f}")
    told = []
    for call in callers["bcftools"][0]:
        if all(any(near(c, *call[:3]) for c in callers[p][0]) for p in peer_names[1:]) and \
                not any(near(c, *call[:3]) for c in own) and \
                not any(near(t, *call[:3]) for t in told):
            told.append(call)
            shares = " ".join(f"{p} {min((c[3] for c in callers[p][0] if near(c, *call[:3]))):.3f}"
                              for p in peer_names)
            tell("all peers, not ours", call, shares)
PY
}

printf '%-20s %-11s %8s %7s %12s %8s\n' set caller planted errors fraction_gap seconds
: >"$tmp/findings"
for depth in $depths; do
    for share in $shares; do
        set_dir="$here/out/verdict_${depth}_${share}_mixed"
        if [ ! -s "$set_dir/reads.fq" ]; then
            mkdir -p "$set_dir"
            "$root/build/bench/generate_deep_set" "$set_dir" "$genes" "$depth" 20000 0.005 0.0001 \
                0 "$share" mixed >/dev/null
        fi
        bench_folder "$tmp/work" "$set_dir" genes.fa reads.fq
        start=$(date +%s.%N)
        (cd "$tmp/work" && yes 149 | "$bin" --threads "$threads" >/dev/null 2>&1) || true
        seconds=$(seconds_since "$start")
        run_peers "$set_dir" "$set_dir/reads.fq"
        judge "verdict_${depth}_${share}" "$set_dir" "$seconds"
    done
done
for depth in $paired_depths; do
    for share in $paired_shares; do
        set_dir="$here/out/paired_${depth}_${share}"
        [ -s "$set_dir/s_R1.fq" ] || "$here/run_paired_bench.sh" "$genes" "$depth" "$share" >/dev/null
        bench_folder "$tmp/work" "$set_dir" genes.fa s_R1.fq s_R2.fq
        start=$(date +%s.%N)
        (cd "$tmp/work" && printf '\n\n\n' | "$bin" --both-strands --read-length auto \
            --threads "$threads" >/dev/null 2>&1) || true
        seconds=$(seconds_since "$start")
        run_peers "$set_dir" "$set_dir/s_R1.fq" "$set_dir/s_R2.fq"
        judge "paired_${depth}_${share}" "$set_dir" "$seconds"
    done
done
echo
echo "findings:"
cat "$tmp/findings"
