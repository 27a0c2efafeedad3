#!/usr/bin/env bash
# Deep coverage: whole two-pass runs on reads with sequencing errors drawn from every gene of a
# FASTA at 300-, 1,000- and 3,000-fold among random background reads, against the extract-only
# run of the same file, every question answered with the reads' length (149; with 0 every mutant
# would be graded on empty windows). Prints per set: reads, selected mutations cut by the
# combination search's cap, attempts, seconds of both runs and their ratio, peak memory, the size
# of the console output and of the run log, and the write rate of the whole run (console, log and
# every file it writes, per second). With BASELINE=/path/to/genestitch the same runs of that
# build follow each of ours, side by side, so that both meet the same load. ROUNDS=n (default 1)
# runs each n times, interleaved, and prints the medians: on a shared machine one extract-only
# run can take half as long again as the next. SETS picks sets (default "300x 1000x 3000x").
# TERMINAL=1 also runs each whole run with its console on a pseudo-terminal (script(1) draws it,
# as a terminal window would) and prints those seconds against the run into a file and the
# extract-only run. OPTIONS are given to this build's runs (e.g. "-2" or "--threads 1"),
# BASELINE_OPTIONS to the baseline's, so that a build is held against another run as it was.
#
#   [BASELINE=old-genestitch] [ROUNDS=3] [SETS="1000x"] [TERMINAL=1] [OPTIONS=-2]
#   [BASELINE_OPTIONS=-2] bench/run_deep_bench.sh [GENES.fa]
#   (default bench/data/real_cds.fa; sets in bench/out/)
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_genes "${1:-$default_genes}"
bench_build genestitch generate_deep_set
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# Runs a build in a fresh folder over the set with the given answers; prints "seconds peak_kB
# written_bytes" and leaves the console output and the run log in $tmp.
run() {
    local binary="$1" set_dir="$2" answers="$3" options="$4" work="$tmp/work"
    bench_folder "$work" "$set_dir" genes.fa reads.fq
    # shellcheck disable=SC2086 # the options are words
    (cd "$work" && $answers | /usr/bin/time -f '%e %M' -o "$tmp/time" \
        "$binary" $options >"$tmp/console" 2>&1) || true
    cp "$work/00_日志.txt" "$tmp/log" 2>/dev/null || true
    local written
    written=$(find "$work" -type f -printf '%s\n' | awk -v c="$(stat -c %s "$tmp/console")" \
        '{ s += $1 } END { print s + c }')
    echo "$(cat "$tmp/time") $written"
}
# The same whole run with console and progress line on a pseudo-terminal; prints its seconds.
run_on_terminal() {
    local binary="$1" set_dir="$2" options="$3" work="$tmp/work"
    bench_folder "$work" "$set_dir" genes.fa reads.fq
    (cd "$work" && /usr/bin/time -f '%e' -o "$tmp/time" \
        script -qfec "yes 149 | '$binary' $options" /dev/null >/dev/null 2>&1) || true
    cat "$tmp/time"
}
extract_only() { printf 'T\n\n'; }
every_answer_149() { yes 149; }

printf '%-7s %-8s %9s %9s %8s %9s %8s %8s %10s %9s %8s %10s\n' set build reads genes_cut \
    attempts extract_s full_s ratio peak_MB console_MB log_MB write_MB/s
builds=("$root/build/genestitch")
options=("${OPTIONS:-}")
[ -n "${BASELINE:-}" ] && builds+=("$BASELINE") && options+=("${BASELINE_OPTIONS:-}")
# name:depth:background reads
rounds="${ROUNDS:-1}"
wanted=" ${SETS:-300x 1000x 3000x} "
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
for row in "300x:300:9870000" "1000x:1000:4000000" "3000x:3000:4000000"; do
    IFS=: read -r name depth background <<<"$row"
    [[ "$wanted" == *" $name "* ]] || continue
    set_dir="$here/out/deep_$name"
    mkdir -p "$set_dir"
    if [ "$(cat "$set_dir/made" 2>/dev/null)" != "$depth $background $genes" ]; then
        "$root/build/bench/generate_deep_set" "$set_dir" "$genes" "$depth" "$background" >/dev/null
        echo "$depth $background $genes" >"$set_dir/made"
    fi
    reads=$(( $(wc -l <"$set_dir/reads.fq") / 4 ))
    for round in $(seq "$rounds"); do
        for b in "${!builds[@]}"; do
            read -r s _ _ < <(run "${builds[$b]}" "$set_dir" extract_only "${options[$b]}")
            echo "$s" >>"$tmp/extract_$b"
            read -r s kb written < <(run "${builds[$b]}" "$set_dir" every_answer_149 \
                "${options[$b]}")
            echo "$s" >>"$tmp/full_$b"
            echo "$kb" >>"$tmp/peak_$b"
            [ -n "${TERMINAL:-}" ] && run_on_terminal "${builds[$b]}" "$set_dir" \
                "${options[$b]}" >>"$tmp/terminal_$b"
            # Every round writes the same; the last one's figures stand.
            echo "$written $(grep -c " 参考以下突变位置进行序列拼接：" "$tmp/log" || true)" \
                "$(grep -c "个进行组合拼接，以下不参与拼接：" "$tmp/log" || true)" \
                "$(stat -c %s "$tmp/console") $(stat -c %s "$tmp/log")" >"$tmp/output_$b"
        done
    done
    for b in "${!builds[@]}"; do
        label=$([ "$b" = 0 ] && echo this || echo baseline)
        extract_s=$(median <"$tmp/extract_$b")
        full_s=$(median <"$tmp/full_$b")
        full_kb=$(sort -n "$tmp/peak_$b" | tail -1)
        read -r written attempts cut console_bytes log_bytes <"$tmp/output_$b"
        terminal_s=0
        [ -n "${TERMINAL:-}" ] && terminal_s=$(median <"$tmp/terminal_$b")
        rm -f "$tmp/extract_$b" "$tmp/full_$b" "$tmp/peak_$b" "$tmp/terminal_$b"
        awk -v name="$name" -v label="$label" -v reads="$reads" -v cut="$cut" -v a="$attempts" \
            -v e="$extract_s" -v f="$full_s" -v kb="$full_kb" -v w="$written" \
            -v cb="$console_bytes" -v lb="$log_bytes" 'BEGIN {
            printf "%-7s %-8s %9d %9d %8d %9.2f %8.2f %8.1f %10.0f %9.1f %8.1f %10.0f\n",
                name, label, reads, cut, a, e, f, f / e, kb / 1024, cb / 1e6, lb / 1e6,
                w / 1e6 / f }'
        [ -n "${TERMINAL:-}" ] && awk -v name="$name" -v label="$label" -v t="$terminal_s" \
            -v f="$full_s" -v e="$extract_s" 'BEGIN {
            printf "%-7s %-8s on a terminal %8.2f s: %.2f x the run into a file, %.2f x extract-only\n",
                name, label, t, t / f, t / e }'
    done
done
