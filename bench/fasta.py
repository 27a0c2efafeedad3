"""The FASTA reader of the bench scripts' Python parts (on PYTHONPATH through bench/common.sh)."""


def read_fasta(path, name_of=lambda header: header, upper=False):
    """The records of PATH in file order, as a dict of name to sequence: the name is name_of of
    the header line without its ">", lines are taken without surrounding blanks, lines before the
    first header are left out, and a later record of a name replaces the earlier one."""
    records, name = {}, None
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            line = line.strip()
            if line.startswith(">"):
                name = name_of(line[1:])
                records[name] = []
            elif name is not None:
                records[name].append(line.upper() if upper else line)
    return {name: "".join(parts) for name, parts in records.items()}


def first_word(header):
    """The name most tools give a record: its header's first word."""
    return header.split()[0]


def reads_as(sequence, truth):
    """Whether an answer's sequence reads as TRUTH: its N stands for a base too thinly read to give."""
    return truth is not None and len(sequence) == len(truth) and all(
        s == "N" or s == t for s, t in zip(sequence, truth))
