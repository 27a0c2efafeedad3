#!/usr/bin/env bash
# The workflow on a cluster, as README tells it: a one-node SLURM (munged, slurmctld and slurmd,
# started here as root without systemd, on the loopback address, with everything in a temporary
# folder) runs three small samples, one with a cut gzip file, through workflow/profiles/slurm.
# Every file it writes must be the local run's, timestamps aside; the rule's threads and
# resources, set on the command line, must reach sbatch; the failed sample must be recorded.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
say() { echo "check-slurm: $*"; }
fail() {
    say "$*" >&2
    exit 1
}
if [ "$(id -u)" -ne 0 ]; then
    say "skipped: starting SLURM's daemons (munged, slurmctld, slurmd) needs root"
    exit 0
fi
scripts/setup.sh --slurm >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release --target genestitch >/dev/null
binary="$root/build/genestitch"

tmp="$(mktemp -d)"
pids=()
stop_daemons() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap stop_daemons EXIT
trap 'exit 1' INT TERM
# The daemons' own words, for a start or a run that fails.
daemon_logs() { tail -n 20 "$tmp"/slurm/*.log "$tmp"/munge/*.log 2>/dev/null >&2 || true; }

# munged with a key of its own; its socket's folder must be open to all for the daemons' clients.
mkdir -m 700 "$tmp/munge-key"
mkdir -m 755 "$tmp/munge" "$tmp/slurm"
mungekey -c -k "$tmp/munge-key/munge.key"
munged -F -f --key-file="$tmp/munge-key/munge.key" --socket="$tmp/munge/socket" \
    --pid-file="$tmp/munge/munged.pid" --seed-file="$tmp/munge/seed" \
    --log-file="$tmp/munge/munged.log" >"$tmp/munge/out.log" 2>&1 &
pids+=($!)

# Two free ports, so that no other SLURM on the machine is met.
read -r ctld_port node_port < <(python3 -c '
import socket
s = [socket.socket() for _ in range(2)]
for x in s:
    x.bind(("127.0.0.1", 0))
print(*(x.getsockname()[1] for x in s))')
host="$(hostname -s)"
cpus="$(nproc)"
memory_mb="$(awk '/MemTotal/ { print int($2 / 1024 / 2) }' /proc/meminfo)"
export SLURM_CONF="$tmp/slurm/slurm.conf"
cat >"$SLURM_CONF" <<EOF
ClusterName=check
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$node_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$tmp/munge/socket
CredType=cred/munge
StateSaveLocation=$tmp/slurm/state
SlurmdSpoolDir=$tmp/slurm/spool
SlurmctldPidFile=$tmp/slurm/slurmctld.pid
SlurmdPidFile=$tmp/slurm/slurmd.pid
SlurmctldLogFile=$tmp/slurm/slurmctld.log
SlurmdLogFile=$tmp/slurm/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_Core_Memory
MpiDefault=none
ReturnToService=2
MinJobAge=3600
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus RealMemory=$memory_mb State=UNKNOWN
PartitionName=check Nodes=$host Default=YES MaxTime=INFINITE State=UP
EOF
mkdir -p "$tmp/slurm/state" "$tmp/slurm/spool"
for _ in $(seq 50); do [ -S "$tmp/munge/socket" ] && break; sleep 0.1; done
slurmctld -D >"$tmp/slurm/slurmctld.out.log" 2>&1 &
pids+=($!)
slurmd -D -N "$host" >"$tmp/slurm/slurmd.out.log" 2>&1 &
pids+=($!)
for _ in $(seq 150); do
    sinfo -h -o %T 2>/dev/null | grep -qx idle && break
    sleep 0.2
done
sinfo -h -o %T 2>/dev/null | grep -qx idle || {
    daemon_logs
    fail "the one-node SLURM did not come up"
}
say "SLURM up: $host, $cpus CPUs, $memory_mb MB"

# Three samples: the example twice (one gzip'd) and one whose second file is cut short.
make_samples() {
    local samples="$1/samples"
    mkdir -p "$samples/a" "$samples/b" "$samples/cut"
    cp examples/genes.fa examples/reads_A.fq examples/reads_B.fq "$samples/a/"
    cp examples/genes.fa "$samples/b/"
    gzip -c examples/reads_A.fq >"$samples/b/b_R1.fq.gz"
    gzip -c examples/reads_B.fq >"$samples/b/b_R2.fq.gz"
    cp examples/genes.fa "$samples/cut/"
    gzip -c examples/reads_A.fq >"$samples/cut/cut_R1.fq.gz"
    gzip -c examples/reads_B.fq | head -c 3000 >"$samples/cut/cut_R2.fq.gz"
}
# What both runs are told: threads and resources that are not the rule's own, so that sbatch
# shows they came through.
settings=(--set-threads genestitch=1 --set-resources genestitch:mem_mb=700 genestitch:runtime=7
    --config samples=samples "genestitch=$binary")
# Both runs in the same folder, one after the other, since the reports name their folders.
run="$tmp/run"
make_samples "$run"
(cd "$run" && snakemake -s "$root/workflow/Snakefile" -j 4 "${settings[@]}" >snakemake.log 2>&1) ||
    fail "the local run failed: $(tail -n 20 "$run/snakemake.log")"
mv "$run" "$tmp/local"
make_samples "$run"
started=$(date +%s)
# Snakemake's SLURM executor asks sacct for the user's account. A job SLURM never starts would
# keep snakemake waiting: two minutes are ten times what the three samples take.
(cd "$run" && USER="${USER:-$(id -un)}" timeout 120 snakemake -s "$root/workflow/Snakefile" \
    --profile "$root/workflow/profiles/slurm" "${settings[@]}" >snakemake.log 2>&1) || {
    daemon_logs
    fail "the run through SLURM failed: $(tail -n 30 "$run/snakemake.log")"
}
say "the workflow ran through SLURM in $(($(date +%s) - started)) s"

# Each sample a job of its own, with the threads and resources given.
jobs="$(scontrol show job -o)"
[ "$(grep -c 'JobName=snakejob_genestitch_' <<<"$jobs")" -eq 3 ] ||
    fail "not three genestitch jobs: $jobs"
while read -r job; do
    for field in JobState=COMPLETED NumCPUs=1 MinMemoryNode=700M TimeLimit=00:07:00; do
        grep -q " $field " <<<"$job " || fail "a genestitch job lacks $field: $job"
    done
done < <(grep 'JobName=snakejob_genestitch_' <<<"$jobs")
grep -q 'JobName=snakejob_summary' <<<"$jobs" && fail "the summary was submitted, not run here"
grep -q -- '--threads 1 samples/a: exit status 0' "$run/logs/genestitch/a.log" ||
    fail "genestitch was not given the job's threads: $(cat "$run/logs/genestitch/a.log")"

# Every file the runs wrote, the same, but for what says when: the times in the run log, the
# report and the console's timed lines, and the merged reads' file named by its time (each pass
# writes it afresh, so that a second pass in another second leaves two of them, alike).
normalised_listing() {
    (cd "$1" && find samples logs -type f | sed 's/（[0-9]\{14\}）/（TIME）/' | sort -u)
}
diff <(normalised_listing "$tmp/local") <(normalised_listing "$run") | head -c 2000 >&2 ||
    fail "the runs wrote different files"
mask_times() {
    sed -E 's/[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}/TIME/g' "$1"
}
compared=0
while read -r local_file; do
    name="${local_file#"$tmp/local/"}"
    pattern="${name//（[0-9]*）/（*）}"
    # shellcheck disable=SC2206  # the merged file's name is matched by its pattern
    cluster_files=("$run/"$pattern)
    cluster_file="${cluster_files[0]}"
    case "$name" in
        */00_日志.txt | */00_报告.html | */genestitch_console*.log)
            diff <(mask_times "$local_file") <(mask_times "$cluster_file") | head -c 2000 >&2 ||
                fail "$name differs beyond its times"
            ;;
        *) cmp -s "$local_file" "$cluster_file" || fail "$name differs" ;;
    esac
    compared=$((compared + 1))
done < <(find "$tmp/local/samples" "$tmp/local/logs" -type f | sort)

# The cut sample failed, named its file, and left no results where they are collected.
grep -q $'^cut\t失败\t请注意"cut_R2.fq.gz"文件解压失败' "$run/samples/00_全部样品汇总.tsv" ||
    fail "the summary does not name the cut file: $(cat "$run/samples/00_全部样品汇总.tsv")"
for name in 00_突变.vcf 00_突变汇总.tsv 00_结论序列.fa 00_比对.bam; do
    [ ! -e "$run/samples/cut/$name" ] || fail "the failed sample left $name"
done
say "$compared files the same as the local run's; threads and resources reached sbatch"
