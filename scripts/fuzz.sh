#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers) and runs
# each from its saved corpus for a budget; any crash, sanitizer report or difference between a
# fast path and its plain twin fails. New inputs go to a scratch copy, never into the tree.
#   scripts/fuzz.sh            every target, 60 s each
#   FUZZ_SECONDS=600 scripts/fuzz.sh fuzz_gzip
set -euo pipefail
cd "$(dirname "$0")/.."
budget="${FUZZ_SECONDS:-60}"  # seconds per target
./scripts/setup.sh --fuzz
build=build-fuzz  # the fuzz preset's
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
targets=("$@")
[ "${#targets[@]}" -gt 0 ] || mapfile -t targets < <(ls tests/fuzz/corpus)
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for target in "${targets[@]}"; do
    mkdir -p "$scratch/$target"
    cp tests/fuzz/corpus/"$target"/* "$scratch/$target/"
    [ -d tests/fuzz/regressions/"$target" ] && cp tests/fuzz/regressions/"$target"/* "$scratch/$target/"
    echo "== $target: $budget s"
    (cd "$scratch" && "$OLDPWD/$build/tests/fuzz/$target" -max_total_time="$budget" -print_final_stats=1 \
        -artifact_prefix="$scratch/$target-" "$scratch/$target" 2>"$scratch/$target.log") || {
        tail -40 "$scratch/$target.log"
        echo "fuzz target $target failed; its input is in the lines above (artifact $scratch/$target-*)"
        exit 1
    }
    grep -E "stat::number_of_executed_units|Done" "$scratch/$target.log" | tail -1
done
