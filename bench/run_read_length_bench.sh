#!/usr/bin/env bash
# The read-length answer on trimmed reads, each way of answering the question against
# --read-length auto. Sets: ART's 150-nt reads of every gene, adapter- and quality-trimmed
# (bench/trimmed_reads.py: the reads reaching a gene's ends are mostly short), at each depth; and,
# where bench/out/ecoli_thr holds it (or ECOLI names its folder), a real delivery: the E. coli
# K-12 paired reads (30-100 nt) that Debian's spades package ships for its tests, the mates of one
# sample in two files, with genes.fa = thrL and thrA cut at the data's end. Every run searches both strands. The answers typed at each question: the median or
# the lower quartile the question shows, twice the slice length (36, then 42), and fixed lengths;
# then --read-length auto, which chooses one length per sample.
# Per set and answer: the read lengths in effect (first pass | verification, per file), the genes
# assembled unmutated in the first pass and in the verification pass (in any file; every planted
# gene is the wild type, so each is right), the mutant records in the reliable-results file and
# the sequences in 00_结论序列.fa that are not the wild type (every one is false), and the time.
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

# run_answers SET_NAME SET_DIR ANSWER...: one line per answer.
run_answers() {
    local name="$1" set_dir="$2"
    shift 2
    local files
    files=$(cd "$set_dir" && ls)
    for answer in "$@"; do
        # shellcheck disable=SC2086
        bench_folder "$tmp/work" "$set_dir" $files
        python3 - "$root/build/genestitch" "$tmp/work" "$answer" "$name" <<'PY'
import os, re, subprocess, sys, time
binary, work, answer, name = sys.argv[1:]
arguments = [binary, "--both-strands"] + (["--read-length", "auto"] if answer == "auto" else [])
started = time.monotonic()
run = subprocess.Popen(arguments, cwd=work, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL)
prompt = "请输入需要的clean reads长度，小于此长度的clean reads将被过滤掉: "
prompts = ["输入回车开始（注：如果只提取clean reads则输入“T”）: ", "或输入回车进行验证: ",
           "输入回车退出程序: ", prompt]
tail, passes = b"", 0
# The program waits only at a prompt, so a read that ends with one ends at the prompt.
while True:
    data = os.read(run.stdout.fileno(), 1 << 16)
    if not data:
        break
    tail = (tail + data)[-4000:]
    text = tail.decode(errors="replace")
    if not any(text.endswith(p) for p in prompts):
        continue
    reply = ""
    if text.endswith(prompt) and answer != "auto":
        stats = re.findall(r"中位数为([0-9.]+)，上四分位为([0-9.]+)，下四分位为([0-9.]+)", text)[-1]
        least = 36 if passes == 0 else 42
        reply = str({"median": int(float(stats[0])), "lower_quartile": int(float(stats[2])),
                     "2k": least}.get(answer, None) or max(least, int(answer)))
    if text.endswith(prompts[1]):
        passes = 1
    tail = b""
    try:
        run.stdin.write((reply + "\n").encode())
        run.stdin.flush()
    except BrokenPipeError:  # the run has ended
        break
run.wait()
seconds = time.monotonic() - started
every = open(f"{work}/00_拼接结果（所有）.txt").read().splitlines()
reliable = open(f"{work}/00_拼接结果（较可靠）.txt").read().splitlines()
names = [l[1:] for l in every if l.startswith(">") and not l.endswith("_蛋白序列")]
clean = sorted(f for f in os.listdir(work) if re.search(r"\.(fq|fastq)(\.gz)?$", f))
def genes_assembled(kind):
    genes = set()
    for n in names:
        for f in clean:
            if f"_{f}_{kind}1_" in n:
                genes.add(n[:n.index(f"_{f}_{kind}1_")])
    return len(genes)
false = len([l for l in reliable if l.startswith(">") and "_有突变" in l
             and not l.endswith("_蛋白序列")])
stray = len([l for l in open(f"{work}/00_结论序列.fa") if l.startswith(">") and " 野生型 " not in l])
report = open(f"{work}/00_报告.html").read()
lengths = re.findall(r"<h3>[^<]*，(\d+) nt(?:（验证）)?</h3>.*?<tr><th>读长</th><td class=\"n\">(\d+)",
                     report, re.S)
first = "/".join(n for k, n in lengths if k == "18")
second = "/".join(n for k, n in lengths if k == "21")
genes = len([l for l in open(f"{work}/genes.fa") if l.startswith(">")])
print(f"{name:<13} {answer:<15} {first + ' | ' + second:<17} {genes:5d} {genes_assembled('无突变'):6d}"
      f" {genes_assembled('无突变(验证)'):6d} {false:6d} {stray:6d} {seconds:7.1f}")
PY
    done
}

answers="median lower_quartile 2k 50 60 80 100 auto"
printf '%-13s %-15s %-17s %5s %6s %6s %6s %6s %7s\n' set answer lengths genes asm18 asm21 false stray seconds
for depth in $depths; do
    set_dir="$here/out/trimmed_$depth"
    if [ ! -s "$set_dir/reads.fq" ]; then
        mkdir -p "$set_dir"
        cp "$genes" "$set_dir/genes.fa"
        python3 "$here/trimmed_reads.py" "$genes" "$depth" 7 "$set_dir/reads.fq" >/dev/null
    fi
    # shellcheck disable=SC2086
    run_answers "trimmed_$depth" "$set_dir" $answers
done
ecoli="${ECOLI:-$here/out/ecoli_thr}"
if [ -s "$ecoli/genes.fa" ]; then
    # shellcheck disable=SC2086
    run_answers ecoli_thr "$ecoli" $answers
else
    echo "no E. coli set in $ecoli: ecoli_1K_1.fq.gz, ecoli_1K_2.fq.gz and genes.fa"
fi
