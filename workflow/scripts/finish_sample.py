"""After one sample's run: the sample's VCF columns named after its folder, so that VCFs of
several samples merge; on a failed run its result files moved aside into 失败的运行/, so that
nothing that collects a sample's VCF, TSV, BAM or conclusions takes a failed run's for results;
and the run's state (done or failed, and why) written to genestitch.status, which the summary
reads.

Called by the workflow's genestitch rule as: python3 finish_sample.py FOLDER SAMPLE STATUS
and, for a run that was stopped from outside (a cluster's memory or time limit), which leaves
neither a status nor a word, by the workflow's error handler as: finish_sample.py --stopped FOLDER
"""
import os
import shutil
import sys

VCF = "00_突变.vcf"
FAILED_RUN = "失败的运行"
# What genestitch writes as a run's results (its own 00_上次运行/ keeps the same): a failed run's
# are half a run's, however complete they look. The extracted reads are left, as at every run.
RESULT_FILES = (
    "00_日志.txt",
    "00_拼接结果（较可靠）.txt",
    "00_拼接结果（所有）.txt",
    "00_报告.html",
    "00_突变汇总.tsv",
    VCF,
    "00_突变.vcf.gz",
    "00_突变.vcf.gz.tbi",
    "00_结论序列.fa",
    "00_比对.bam",
    "00_比对.bam.bai",
    "00_参考序列.fa",
    "00_参考序列.fa.fai",
)
EXIT_PROMPT = "输入回车退出程序"
# Discovery lists the files before it may stop for want of clean data: no part of the failure.
FILE_LIST = ("参考基因文件为:", "clean data文件为:")
FAILURE = "发生了一个错误"
MOST_REASON = 400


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
    """The failure as the run said it: the paragraph it stopped with, before the exit prompt,
    every line of it (the one that names the file, then what to do), on one line."""
    try:
        with open(console, encoding="utf-8", errors="replace") as f:
            text = f.read().replace("\r", "")
    except OSError:
        return "无控制台输出"
    text = text[: text.rfind(EXIT_PROMPT)] if EXIT_PROMPT in text else text
    paragraph = []
    for line in reversed([l.strip() for l in text.split("\n")]):
        if not line and paragraph:
            break
        if line and not line.startswith(FILE_LIST):
            paragraph.insert(0, line)
    # A failure halfway through a gene follows its last output line directly.
    failure = next((i for i, l in enumerate(paragraph) if l.startswith(FAILURE)), 0)
    reason = " ".join(paragraph[failure:]).replace("\t", " ") or "无控制台输出"
    # A run ended from outside stops wherever it was, maybe in a sequence line.
    return reason if len(reason) <= MOST_REASON else reason[: MOST_REASON - 1] + "…"


def move_results_aside(folder):
    aside = os.path.join(folder, FAILED_RUN)
    shutil.rmtree(aside, ignore_errors=True)
    present = [n for n in RESULT_FILES if os.path.lexists(os.path.join(folder, n))]
    if present:
        os.makedirs(aside)
    for name in present:
        os.replace(os.path.join(folder, name), os.path.join(aside, name))
    return present


def main():
    if sys.argv[1] == "--stopped":
        folder = sys.argv[2]
        moved = move_results_aside(folder)
        print(f"{folder}: the run was stopped; {len(moved)} result files moved into {FAILED_RUN}/")
        return
    folder, sample, status = sys.argv[1], sys.argv[2], int(sys.argv[3])
    if status == 0:
        # An earlier failure's files beside this run's results would only mislead.
        shutil.rmtree(os.path.join(folder, FAILED_RUN), ignore_errors=True)
        vcf = os.path.join(folder, VCF)
        if os.path.exists(vcf):
            prefix_vcf_samples(vcf, sample)
        state = "完成"
    else:
        moved = move_results_aside(folder)
        if moved:
            print(f"{len(moved)} result files of the failed run moved into {FAILED_RUN}/")
        state = "失败\t" + reason_of(os.path.join(folder, "genestitch_console.failed.log"))
    with open(os.path.join(folder, "genestitch.status"), "w", encoding="utf-8") as f:
        f.write(f"{state}\t退出状态{status}\n")


main()
