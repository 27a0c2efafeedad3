#!/usr/bin/env bash
# Our two hot hash tables, the hit-read map and the chain counts, against Abseil's flat_hash_map
# and robin-map on the same workloads (Google Benchmark, medians of 15 runs each).
#
#   bench/run_map_bench.sh
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_packages libabsl-dev robin-map-dev >/dev/null
bench_build map_bench
"$root/build/bench/map_bench" --benchmark_repetitions=15 --benchmark_report_aggregates_only=true \
    | grep -E 'median|cv'
