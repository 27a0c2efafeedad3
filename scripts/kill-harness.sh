#!/usr/bin/env bash
# Kills a whole run of genestitch at the writes and renames of its outputs and checks what is left:
# every output whole or absent (never torn, never empty where the run had written it), and a
# re-run in the same folder giving what a clean run gives.
#
#   scripts/kill-harness.sh [--stride N | --all] [--jobs N] [--sets example,paired]
#                           [--binary PATH] [--keep]
#
#   --stride N   kill at every Nth write/rename of each set (default: the smallest stride that
#                keeps the kills at 250 in all, about 2.5 minutes with 2 jobs on 2 cores; the
#                bundled inputs have fewer, so by default every one is killed)
#   --all        every write and rename, however many
#   --jobs N     kills run side by side (default 2)
#   --sets LIST  which inputs: example (examples/*.fa, *.fq) and paired (a small R1/R2 sample,
#                R2 gzipped, searched on both strands); default both
#   --binary P   the program to test (default build/genestitch; copied first, so a rebuild
#                during the run changes nothing)
#   --keep       leave the work folder (printed at the end) for a look at the folders and traces
#
# Exit status: 0 all whole and every re-run identical; 1 something torn, a re-run differs or a
# .tmp of ours left after a re-run;
# 2 a kill could not be placed where it was meant to go, or the harness itself failed.
#
# How a kill is placed: a traced reference run lists every write and rename of an output (the
# count), and scripts/kill_harness_check.py spells each one for strace's fault injection
# (-e inject=SYSCALL:signal=KILL:when=K, -P PATH). SIGKILL at syscall entry means the syscall never
# runs, which is the worst moment for the file it was about to change. strace counts per thread,
# so calls of the result-file thread that the main thread's earlier calls would shadow are
# reached by stopping the run just after an earlier call (signal=STOP), letting that strace go
# and attaching a fresh one, whose counts start again at zero.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
helper="$here/scripts/kill_harness_check.py"
binary="$here/build/genestitch"
stride=auto
jobs=2
sets="example,paired"
keep=no

usage() { sed -n '6,21p' "$0" | sed 's/^# \{0,1\}//'; }

while [ $# -gt 0 ]; do
    case "$1" in
        --stride) stride="$2"; shift 2 ;;
        --all) stride=1; shift ;;
        --jobs | -j) jobs="$2"; shift 2 ;;
        --sets) sets="$2"; shift 2 ;;
        --binary) binary="$2"; shift 2 ;;
        --keep) keep=yes; shift ;;
        -h | --help) usage; exit 0 ;;
        *) usage >&2; exit 2 ;;
    esac
done
case "$stride" in auto) ;; *[!0-9]* | "" | 0) usage >&2; exit 2 ;; esac
case "$jobs" in *[!0-9]* | "" | 0) usage >&2; exit 2 ;; esac
for tool in strace python3 timeout; do
    command -v "$tool" >/dev/null || { echo "kill-harness: $tool is missing (apt-get install $tool)" >&2; exit 2; }
done
[ -x "$binary" ] || { echo "kill-harness: no program at $binary (build it first)" >&2; exit 2; }

# -P compares against the kernel's own names for open files, so the folder's path must be the
# resolved one; the path is masked out of every comparison, so plain letters keep that simple.
work="$(cd "$(mktemp -d /tmp/kill-harness.XXXXXX)" && pwd -P)"
# shellcheck disable=SC2317  # run by the traps
cleanup() { if [ "$keep" = yes ]; then echo "kill-harness: work folder kept: $work"; else rm -rf "$work"; fi; }
trap cleanup EXIT
trap 'exit 130' INT TERM   # so that the EXIT trap tidies up after a Ctrl+C too
cp "$binary" "$work/genestitch"
gs="$work/genestitch"
printf '\n\n\n' > "$work/answers"   # start prompt, end of the first pass, the final prompt
started=$SECONDS

# --- The inputs -------------------------------------------------------------------------------
IFS=, read -r -a set_names <<< "$sets"
for name in "${set_names[@]}"; do
    mkdir -p "$work/input/$name" "$work/$name"
    case "$name" in
        example)
            cp "$here"/examples/*.fa "$here"/examples/*.fq "$work/input/$name/"
            : > "$work/$name/options" ;;
        paired)
            python3 "$helper" make-paired "$work/input/$name" "$here/examples/genes.fa"
            # R2 reads are the fragments' other strand: only a search of both strands sees them.
            echo "--both-strands" > "$work/$name/options" ;;
        *) echo "kill-harness: unknown set $name" >&2; exit 2 ;;
    esac
done

fresh_folder() { rm -rf "$1"; mkdir -p "$1"; cp "$work/input/$2"/* "$1/"; }

# --- One clean run and one traced run per set: what a re-run must give, and where to kill ------
for name in "${set_names[@]}"; do
    setdir="$work/$name"
    read -r -a opts < "$setdir/options" || true
    fresh_folder "$setdir/clean" "$name"
    (cd "$setdir/clean" && "$gs" "${opts[@]}" < "$work/answers" > "$setdir/clean.out" 2>&1) ||
        { echo "kill-harness: the clean run of $name failed: $(tail -3 "$setdir/clean.out")" >&2; exit 2; }
    fresh_folder "$setdir/ref" "$name"
    # Every call that changes a file, strings in full and as hex, so the run's files can be
    # replayed call by call; the counting sees the same calls a kill run's strace sees.
    (cd "$setdir/ref" && strace -f -qq -y -xx -s 1000000000 -o "$setdir/ref.trace" \
        -e trace=openat,open,creat,write,pwrite64,writev,ftruncate,truncate,close,rename,renameat,renameat2,unlink,unlinkat,lseek \
        "$gs" "${opts[@]}" < "$work/answers" > "$setdir/ref.out" 2>&1) ||
        { echo "kill-harness: the traced run of $name failed: $(tail -3 "$setdir/ref.out")" >&2; exit 2; }
    printf '{"name": "%s", "ref_folder": "%s", "clean_folder": "%s"}\n' \
        "$name" "$setdir/ref" "$setdir/clean" > "$setdir/meta.json"
    # Each kill costs about a second of one job (mostly the wait for a new second), so 250 in
    # all, shared between the sets, stay under 3 minutes on 2 cores.
    [ "$stride" = auto ] && set_stride="auto:$((250 / ${#set_names[@]}))" || set_stride=$stride
    python3 "$helper" plan "$setdir" "$set_stride" > "$setdir/cases.tsv"
done

# --- One kill ---------------------------------------------------------------------------------
state_of() { awk '/^State:/ {print $2}' "/proc/$1/status" 2>/dev/null || echo gone; }
tracer_of() { awk '/^TracerPid:/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
strace_args() {  # SYSCALL PATH|- K SIGNAL FOLDER
    printf '%s\n' -e "trace=$1" -e "inject=$1:signal=$4:when=$3"
    if [ "$2" != - ]; then printf '%s\n' -P "$5/$2"; fi
}

run_case() {  # SET G MODE STOP_SYSCALL STOP_PATH STOP_K KILL_SYSCALL KILL_PATH KILL_K
    local name=$1 g=$2 mode=$3 c="$work/$1/case-$2" error="" kill_rc="" rerun_rc="" pid
    local dir="$c/run" opts=() stop_args=() kill_args=()
    read -r -a opts < "$work/$name/options" || true
    mkdir -p "$c/killed"
    fresh_folder "$dir" "$name"
    mapfile -t kill_args < <(strace_args "$7" "$8" "$9" KILL "$dir")
    local kill_started
    kill_started=$(date +%s)
    case "$mode" in
        direct)
            # No --seccomp-bpf: together with -P it lets the injection pass (strace 6.1).
            (cd "$dir" && exec timeout --signal=KILL 120 strace -f -qq -y -xx \
                -o "$c/kill.trace" "${kill_args[@]}" "$gs" "${opts[@]}" < "$work/answers" \
                > "$c/kill.out" 2>&1) && kill_rc=0 || kill_rc=$? ;;
        relay)
            mapfile -t stop_args < <(strace_args "$4" "$5" "$6" STOP "$dir")
            # -D keeps the program our own child while the first strace comes and goes; -I1 lets
            # that strace take SIGINT, on which it lets go and leaves the program stopped. No
            # seccomp filter here: one left behind by a departed strace would fail the calls.
            (cd "$dir" && exec strace -D -I1 -f -qq -y -xx -o "$c/stop.trace" "${stop_args[@]}" \
                "$gs" "${opts[@]}" < "$work/answers" > "$c/kill.out" 2>&1) &
            pid=$!
            local waited=0 tracer
            until grep -q 'stopped by SIGSTOP' "$c/stop.trace" 2>/dev/null; do
                waited=$((waited + 1))
                if [ "$(state_of "$pid")" = Z ] || [ "$(state_of "$pid")" = gone ] || [ $waited -gt 1200 ]; then
                    error="the run did not stop where the counts restart"
                    break
                fi
                sleep 0.05
            done
            if [ -z "$error" ]; then
                tracer=$(tracer_of "$pid")
                kill -INT "$tracer"
                waited=0
                while [ "$(tracer_of "$pid")" != 0 ] || [ -e "/proc/$tracer" ]; do
                    waited=$((waited + 1)); [ $waited -gt 1200 ] && { error="the first strace did not let go"; break; }
                    sleep 0.02
                done
            fi
            if [ -z "$error" ]; then
                timeout --signal=KILL 120 strace -f -qq -y -xx -o "$c/kill.trace" -p "$pid" "${kill_args[@]}" &
                local second=$! task untraced=1
                waited=0
                while [ $untraced = 1 ]; do  # every thread, or a call could slip past the count
                    untraced=0
                    for task in /proc/"$pid"/task/*; do
                        [ "$(tracer_of "${task#/proc/}")" = 0 ] && untraced=1
                    done
                    waited=$((waited + 1)); [ $waited -gt 1200 ] && { error="the second strace did not attach"; break; }
                    [ $untraced = 1 ] && sleep 0.02
                done
                kill -CONT "$pid"
            fi
            [ -n "$error" ] && kill -KILL "$pid" 2>/dev/null
            wait "$pid" && kill_rc=0 || kill_rc=$?
            [ -n "${second:-}" ] && { wait "$second" || true; } ;;
        *) error="no spelling strace can strike" ;;
    esac
    # What the kill left, before the re-run changes it.
    find "$dir" -maxdepth 1 -type f -name '00_*' -exec cp -p {} "$c/killed/" \;
    # A re-run comes later than the run it follows, so its merged file gets a name of its own (the
    # name holds the start time to the second): wait for the next second rather than leave that to
    # chance, or what the killed run left beside it would show up one time and not the next.
    while [ "$(date +%s)" -le "$kill_started" ]; do sleep 0.05; done
    (cd "$dir" && timeout --signal=KILL 120 "$gs" "${opts[@]}" < "$work/answers" > "$c/rerun.out" 2>&1) &&
        rerun_rc=0 || rerun_rc=$?
    printf '{"folder": "%s", "kill_rc": %s, "rerun_rc": %s, "error": "%s"}\n' \
        "$dir" "${kill_rc:-null}" "${rerun_rc:-null}" "$error" > "$c/case.json"
    python3 "$helper" judge "$work/$name" "$c" "$g" > "$c/result.json"
    [ "$keep" = yes ] || rm -rf "$dir" "$c/killed"
}

# --- All kills, a few at a time ---------------------------------------------------------------
running=0
for name in "${set_names[@]}"; do
    while IFS=$'\t' read -r g mode s1 p1 k1 s2 p2 k2; do
        run_case "$name" "$g" "$mode" "${s1:--}" "${p1:--}" "${k1:--}" "${s2:--}" "${p2:--}" "${k2:--}" \
            > "$work/$name/case-$g.log" 2>&1 &
        running=$((running + 1))
        if [ $running -ge "$jobs" ]; then
            wait -n || true
            running=$((running - 1))
        fi
    done < "$work/$name/cases.tsv"
done
wait || true

cat "$work"/*/case-*/result.json > "$work/results.jsonl" 2>/dev/null || true
setdirs=()
for name in "${set_names[@]}"; do setdirs+=("$work/$name"); done
status=0
python3 "$helper" table "$work/results.jsonl" "${setdirs[@]}" || status=$?
echo "kill-harness: $((SECONDS - started)) s with $jobs jobs"
exit $status
