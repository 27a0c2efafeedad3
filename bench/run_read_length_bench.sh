#!/usr/bin/env bash
# The read-length answer on trimmed reads: ART's 150-nt reads of every gene, adapter- and
# quality-trimmed (bench/trimmed_reads.py: the reads reaching a gene's ends are mostly short), at
# each depth, run with --both-strands and each way of answering the read-length question: the
# median or the lower quartile the question shows, 50, twice the slice length (36, then 42), the
# longest length that 95 % or 99 % of the reads reach (keep95, keep99: what auto answers with that
# share), and --read-length auto. Per depth and answer: the genes assembled unmutated in the verification pass
# (every planted gene is the wild type, so each is right), the mutant records in the reliable-
# results file (every one is false), and the reads' length quartiles.
#
#   bench/run_read_length_bench.sh [GENES.fa] [DEPTHS]
#   (defaults: bench/data/real_cds.fa, "15 50 150 1000"; sets in bench/out/)
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_genes "${1:-$default_genes}"
depths="${2:-15 50 150 1000}"
bench_build genestitch
bench_install_art
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

printf '%-6s %-14s %8s %8s %14s %14s\n' depth answer reads genes assembled false_records
for depth in $depths; do
    set_dir="$here/out/trimmed_$depth"
    if [ ! -s "$set_dir/reads.fq" ]; then
        mkdir -p "$set_dir"
        cp "$genes" "$set_dir/genes.fa"
        python3 "$here/trimmed_reads.py" "$genes" "$depth" 7 "$set_dir/reads.fq" >/dev/null
    fi
    for answer in median lower_quartile 50 2k keep95 keep99 auto; do
        bench_folder "$tmp/work" "$set_dir" genes.fa reads.fq
        python3 - "$root/build/genestitch" "$tmp/work" "$answer" "$depth" <<'PY'
import os, re, subprocess, sys
binary, work, answer, depth = sys.argv[1:]
arguments = [binary, "--both-strands"] + (["--read-length", "auto"] if answer == "auto" else [])
run = subprocess.Popen(arguments, cwd=work, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL)
prompt = "请输入需要的clean reads长度，小于此长度的clean reads将被过滤掉: ".encode()
prompts = ["输入回车开始（注：如果只提取clean reads则输入“T”）: ", "或输入回车进行验证: ",
           "输入回车退出程序: ", prompt.decode()]
tail, passes = b"", 0
# keepNN: the longest length that NN % of the reads reach, as auto would answer with that share.
lengths = sorted((len(l) - 1 for i, l in enumerate(open(f"{work}/reads.fq")) if i % 4 == 1),
                 reverse=True)
def keeping(share):
    return lengths[max(0, -(-len(lengths) * share // 100) - 1)]
# The program waits only at a prompt, so a read that ends with one ends at the prompt.
while True:
    data = os.read(run.stdout.fileno(), 1 << 16)
    if not data:
        break
    tail = (tail + data)[-400:]
    text = tail.decode(errors="replace")
    if not any(text.endswith(p) for p in prompts):
        continue
    reply = ""
    if text.endswith(prompt.decode()) and answer != "auto":
        stats = re.findall(r"中位数为([0-9.]+)，上四分位为([0-9.]+)，下四分位为([0-9.]+)", text)[-1]
        passes += 1
        slices = 18 if passes == 1 else 21
        if answer.startswith("keep"):
            reply = str(max(2 * slices, keeping(int(answer[4:]))))
        else:
            reply = {"median": str(int(float(stats[0]))), "lower_quartile": str(int(float(stats[2]))),
                     "50": "50", "2k": str(2 * slices)}[answer]
    tail = b""
    try:
        run.stdin.write((reply + "\n").encode())
        run.stdin.flush()
    except BrokenPipeError:  # the run has ended
        break
run.wait()
reliable = open(f"{work}/00_拼接结果（较可靠）.txt").read().splitlines()
every = open(f"{work}/00_拼接结果（所有）.txt").read().splitlines()
names = [l for l in every if l.startswith(">") and not l.endswith("_蛋白序列")]
genes = len([l for l in open(f"{work}/genes.fa") if l.startswith(">")])
assembled = len({l.split("_无突变(验证)")[0] for l in names if "_无突变(验证)" in l})
false = len([l for l in reliable if l.startswith(">") and "_有突变" in l
             and not l.endswith("_蛋白序列")])
reads = sum(1 for _ in open(f"{work}/reads.fq")) // 4
print(f"{depth:<6} {answer:<14} {reads:8d} {genes:8d} {assembled:14d} {false:14d}")
PY
    done
done
