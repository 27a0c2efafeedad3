#!/usr/bin/env python3
"""Trimmed reads of a gene FASTA, as a sequencing company delivers them after adapter and quality
trimming: ART simulates 150-nt Illumina reads (with its error profile) from each gene with 150 nt
of adapter on both sides; a read keeps only its part inside the gene, as adapter trimming leaves
it, so the reads that reach a gene's ends are mostly short; then quality trimming cuts a random
further stretch from the 3' end of half the reads. Reads shorter than 30 nt are dropped.

    trimmed_reads.py GENES.fa DEPTH SEED OUT.fq
"""
import os, random, re, subprocess, sys, tempfile

from fasta import read_fasta

ADAPTER = ("AGATCGGAAGAGCACACGTCTGAACTCCAGTCAC" * 6)[:150]
COMPLEMENT = str.maketrans("ACGTN", "TGCAN")


def main():
    genes_fa, depth, seed, out = sys.argv[1], float(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    genes = read_fasta(genes_fa)
    rng = random.Random(seed)
    tmp = tempfile.mkdtemp()
    padded = os.path.join(tmp, "padded.fa")
    with open(padded, "w") as f:
        for i, (name, seq) in enumerate(genes.items()):
            f.write(f">g{i}\n{ADAPTER.translate(COMPLEMENT)[::-1]}{seq}{ADAPTER}\n")
    # The padding doubles the sequence the fold is spread over; the genes get about `depth`.
    fold = depth * 1.0
    subprocess.run(["art_illumina", "-ss", "HS25", "-i", padded, "-l", "150", "-f", str(fold),
                    "-sam", "-na", "-rs", str(seed), "-o", os.path.join(tmp, "r")],
                   check=True, stdout=subprocess.DEVNULL)
    lengths = [len(s) for s in genes.values()]
    kept = 0
    with open(out, "w") as fq, open(os.path.join(tmp, "r.sam")) as sam:
        for line in sam:
            if line.startswith("@"):
                continue
            f = line.rstrip("\n").split("\t")
            name, flag, ref, pos, seq, qual = f[0], int(f[1]), f[2], int(f[3]) - 1, f[9], f[10]
            gene_length = lengths[int(ref[1:])]
            span = sum(int(n) for n, op in re.findall(r"(\d+)([MD=X])", f[5]))
            begin, end = pos - 150, pos - 150 + span  # on the gene, reference forward
            reverse = flag & 16
            # The read starts at its fragment's end, which lies in the gene.
            start_on_gene = end - 1 if reverse else begin
            if not 0 <= start_on_gene < gene_length:
                continue
            cut_left, cut_right = max(0, -begin), max(0, end - gene_length)
            seq = seq[cut_left:len(seq) - cut_right]
            qual = qual[cut_left:len(qual) - cut_right]
            if reverse:
                seq, qual = seq.translate(COMPLEMENT)[::-1], qual[::-1]
            # Quality trimming: half the reads keep all, the others lose part of their 3' end.
            keep = len(seq)
            if rng.random() < 0.5:
                keep -= int(len(seq) * rng.betavariate(1, 2.5))
            seq, qual = seq[:keep], qual[:keep]
            if len(seq) < 30:
                continue
            fq.write(f"@{name}\n{seq}\n+\n{qual}\n")
            kept += 1
    print(kept)


main()
