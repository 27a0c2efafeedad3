#!/usr/bin/env bash
# The reads matched on several threads (--threads N): the extract-only run (reading and matching
# alone) and the whole two-pass run of the deep sets at 1, 2, 4 and 8 threads, against the run
# without options (which matches on the reading thread), every question answered 149 as in
# run_deep_bench.sh, whose sets it takes (bench/out/deep_*, made there). Prints per set and run
# the median seconds of ROUNDS (default 3) interleaved rounds and the speed-up over the run without
# options. Each run's files (the log, the report and the merged reads' stamped name aside, which
# hold the time) are compared with those of the run without options: a difference stops the bench.
# With BASELINE=/path/to/genestitch that build's runs go beside ours in every round; OUT=folder
# takes the sets from another checkout's bench/out.
#
#   [BASELINE=old-genestitch] [ROUNDS=3] [SETS="1000x 3000x"] [THREADS="1 2 4 8"] [OUT=dir] \
#       bench/run_threads_bench.sh
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_build genestitch
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# run BINARY SET_DIR ANSWER LABEL [OPTIONS...]: seconds of one run in a fresh folder, its files
# kept in $tmp/files_LABEL.
run() {
    local binary="$1" set_dir="$2" answer="$3" label="$4" work="$tmp/work"
    shift 4
    bench_folder "$work" "$set_dir" genes.fa reads.fq
    (cd "$work" && answers "$answer" | /usr/bin/time -f '%e' -o "$tmp/time" \
        "$binary" "$@" >/dev/null 2>&1) || true
    rm -rf "$tmp/files_$label" && mkdir -p "$tmp/files_$label"
    find "$work" -maxdepth 1 -type f ! -name '00_日志.txt' ! -name '00_报告.html' \
        ! -name '00_clean_reads_合并*' -exec cp {} "$tmp/files_$label/" \;
    cat "$tmp/time"
}
# T: extract only; 149: every question.
answers() { if [ "$1" = T ]; then printf 'T\n\n'; else yes "$1"; fi; }
same_files() {
    if ! diff -rq "$tmp/files_$1" "$tmp/files_$2" >&2; then
        echo "the files of $2 differ from those of $1" >&2
        exit 1
    fi
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

builds=("$root/build/genestitch")
[ -n "${BASELINE:-}" ] && builds+=("$BASELINE")
threads=(${THREADS:-1 2 4 8})
printf '%-7s %-8s %-12s %10s %8s %8s %8s\n' set build run extract_s speedup full_s speedup
for name in ${SETS:-1000x 3000x}; do
    set_dir="${OUT:-$here/out}/deep_$name"
    if [ ! -f "$set_dir/reads.fq" ]; then
        echo "no set $set_dir: make it with SETS=$name bench/run_deep_bench.sh" >&2
        exit 1
    fi
    for round in $(seq "${ROUNDS:-3}"); do
        for b in "${!builds[@]}"; do
            for t in none "${threads[@]}"; do
                options=()
                [ "$t" != none ] && options=(--threads "$t")
                run "${builds[$b]}" "$set_dir" T "e${b}_$t" "${options[@]}" >>"$tmp/extract_${b}_$t"
                run "${builds[$b]}" "$set_dir" 149 "f${b}_$t" "${options[@]}" >>"$tmp/full_${b}_$t"
                same_files "e${b}_none" "e${b}_$t"
                same_files "f${b}_none" "f${b}_$t"
            done
        done
    done
    for b in "${!builds[@]}"; do
        label=$([ "$b" = 0 ] && echo this || echo baseline)
        e0=$(median <"$tmp/extract_${b}_none")
        f0=$(median <"$tmp/full_${b}_none")
        for t in none "${threads[@]}"; do
            e=$(median <"$tmp/extract_${b}_$t")
            f=$(median <"$tmp/full_${b}_$t")
            run_name=$([ "$t" = none ] && echo "no option" || echo "--threads $t")
            awk -v n="$name" -v l="$label" -v r="$run_name" -v e="$e" -v e0="$e0" -v f="$f" \
                -v f0="$f0" 'BEGIN { printf "%-7s %-8s %-12s %10.2f %8.2f %8.2f %8.2f\n",
                n, l, r, e, e0 / e, f, f0 / f }'
        done
        rm -f "$tmp"/extract_"${b}"_* "$tmp"/full_"${b}"_*
    done
done
