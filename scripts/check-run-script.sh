#!/usr/bin/env bash
# ./run.sh as the README gives it: genestitch's options pass through before or after the folder,
# and without a folder the bundled example runs in example-run/, with the options too.
set -euo pipefail
cd "$(dirname "$0")/.."
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "check-run-script: $*" >&2
    exit 1
}
for arguments in "--both-strands DATA" "DATA --both-strands" "--read-length 50 DATA -2"; do
    rm -rf "$work/DATA"
    mkdir -p "$work/DATA"
    cp examples/genes.fa examples/reads_A.fq "$work/DATA/"
    # shellcheck disable=SC2086  # the arguments are words on purpose
    (cd "$work" && printf '\n\n\n\n\n\n' | "$OLDPWD/run.sh" ${arguments} > run.out 2>&1) ||
        fail "./run.sh $arguments failed: $(tail -5 "$work/run.out")"
    grep -q '双链搜索' "$work/DATA/00_日志.txt" || fail "./run.sh $arguments searched one strand only"
done
printf '\n\n\n\n\n\n' | ./run.sh --both-strands > "$work/example.out" 2>&1 ||
    fail "./run.sh --both-strands failed: $(tail -5 "$work/example.out")"
grep -q '双链搜索' example-run/00_日志.txt || fail "./run.sh --both-strands ran the example on one strand"
echo "check-run-script: options pass through before and after the folder, and with the example"
