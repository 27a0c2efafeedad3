#!/usr/bin/env python3
"""Writes the bundled example: three real coding sequences and two read files.

reads_A.fq carries reads of all three genes, and of a mutant of cat_addgene11664 with a changed
start, one substituted inner slice and six inserted letters; reads_B.fq carries reads of one gene.
Deterministic: the same files on every run.
"""
import random
from pathlib import Path

HERE = Path(__file__).resolve().parent
GENES = ["rps4_NC_000932", "cat_addgene11664", "DsRedExpress_addgene11664"]
READ_LENGTH = 150


def read_fasta(path):
    genes, name = {}, None
    for line in path.read_text().splitlines():
        if line.startswith(">"):
            name = line[1:].strip()
            genes[name] = ""
        elif name:
            genes[name] += line.strip()
    return genes


def letters(rng, n):
    return "".join(rng.choice("ACGT") for _ in range(n))


def reads_of(rng, sequence, count):
    full = letters(rng, READ_LENGTH) + sequence + letters(rng, READ_LENGTH)
    return [full[start:start + READ_LENGTH]
            for start in (rng.randrange(0, len(full) - READ_LENGTH + 1) for _ in range(count))]


def write_fastq(path, reads, prefix):
    with path.open("w") as out:
        for i, read in enumerate(reads):
            out.write(f"@{prefix}:{i + 1} 1:N:0\n{read}\n+\n{'F' * len(read)}\n")


def main():
    rng = random.Random(20261216)
    source = HERE.parent.parent / "shared" / "data" / "real_cds.fa"
    genes = read_fasta(source) if source.exists() else read_fasta(HERE / "genes.fa")
    chosen = {name: genes[name] for name in GENES}
    (HERE / "genes.fa").write_text("".join(f">{n}\n{s}\n" for n, s in chosen.items()))

    cat = chosen["cat_addgene11664"]
    mutant = ("ATG" + letters(rng, 33) + cat[36:18 * 9] + letters(rng, 18) + cat[18 * 10:18 * 20]
              + "GGCGGC" + cat[18 * 20:])
    reads_a = []
    for sequence in chosen.values():
        reads_a += reads_of(rng, sequence, 400)
    reads_a += reads_of(rng, mutant, 400)
    rng.shuffle(reads_a)
    write_fastq(HERE / "reads_A.fq", reads_a, "A")
    write_fastq(HERE / "reads_B.fq", reads_of(rng, chosen["rps4_NC_000932"], 500), "B")


if __name__ == "__main__":
    main()
