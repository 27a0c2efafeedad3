"""After one sample's run: the sample's VCF columns named after its folder, so that VCFs of
several samples merge; on a failed run no VCF or TSV without records left behind; and the run's
state (done or failed, and why) written to genestitch.status, which the summary reads.

Called by the workflow's genestitch rule as: python3 finish_sample.py FOLDER SAMPLE STATUS
"""
import os
import sys

VCF = "00_突变.vcf"
TSV = "00_突变汇总.tsv"


def records_in(path, header_lines):
    with open(path, encoding="utf-8-sig") as f:
        return sum(1 for line in f if not line.startswith("#")) - header_lines


def prefix_vcf_samples(path, sample):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for i, line in enumerate(lines):
        if line.startswith("#CHROM"):
            columns = line.split("\t")
            columns[9:] = [f"{sample}/{name}" for name in columns[9:]]
            lines[i] = "\t".join(columns)
    with open(path + ".tmp", "w", encoding="utf-8", newline="") as f:
        f.write("\n".join(lines))
    os.replace(path + ".tmp", path)


def reason_of(console):
    """The failure as the run said it: the last line that is neither blank nor a prompt."""
    try:
        with open(console, encoding="utf-8", errors="replace") as f:
            lines = [l.strip() for l in f.read().replace("\r", "").split("\n")]
    except OSError:
        return "无控制台输出"
    said = [l for l in lines if l and "输入回车退出程序" not in l]
    return said[-1] if said else "无控制台输出"


def main():
    folder, sample, status = sys.argv[1], sys.argv[2], int(sys.argv[3])
    vcf, tsv = os.path.join(folder, VCF), os.path.join(folder, TSV)
    if status == 0:
        if os.path.exists(vcf):
            prefix_vcf_samples(vcf, sample)
        state = "完成"
    else:
        for path, header_lines in ((vcf, 0), (tsv, 1)):
            if os.path.exists(path) and records_in(path, header_lines) <= 0:
                os.remove(path)
        state = "失败\t" + reason_of(os.path.join(folder, "genestitch_console.failed.log"))
    with open(os.path.join(folder, "genestitch.status"), "w", encoding="utf-8") as f:
        f.write(f"{state}\t退出状态{status}\n")


main()
