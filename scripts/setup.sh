#!/usr/bin/env bash
# Installs the Debian packages genestitch needs. Safe to run again.
#   scripts/setup.sh          what building and running it needs
#   scripts/setup.sh --tests  also what the tests and benchmarks need (GoogleTest, Google
#                             Benchmark, clang-format, bgzip, bcftools, samtools and minimap2 to
#                             compare with, WFA2-lib for the aligner bench, Snakemake, Chromium
#                             with a CJK font)
#   scripts/setup.sh --fuzz   also clang with its libFuzzer runtime, for the fuzz targets
#   scripts/setup.sh --slurm  also a one-node SLURM (slurmctld, slurmd, munge) and Snakemake, for
#                             the workflow's cluster check (scripts/check-slurm.sh)
set -euo pipefail
packages=(g++ cmake make pkg-config libutf8proc-dev libisal-dev zlib1g-dev libhts-dev libparasail-dev)
lean=()
case "${1:-}" in
    --tests)
        packages+=(libgtest-dev libgmock-dev googletest libbenchmark-dev clang-format tabix bcftools strace
            samtools minimap2 libwfa2-dev)
        # The workflow test's Snakemake and the report test's Chromium with a CJK font, without
        # the many packages they only recommend.
        lean+=(snakemake chromium fonts-noto-cjk) ;;
    --fuzz)
        packages+=(libgtest-dev libgmock-dev googletest clang libclang-rt-14-dev) ;;
    --slurm)
        # Only the daemons and their clients: the recommended mail and database servers are not
        # needed by a SLURM that keeps no accounts.
        lean+=(slurm-wlm munge snakemake) ;;
esac
missing() {
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
    done
}
mapfile -t missing_packages < <(missing "${packages[@]}")
mapfile -t missing_lean < <([ "${#lean[@]}" -eq 0 ] || missing "${lean[@]}")
[ "${#missing_packages[@]}" -eq 0 ] && [ "${#missing_lean[@]}" -eq 0 ] && exit 0
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
[ "${#missing_packages[@]}" -eq 0 ] || "${sudo_cmd[@]}" apt-get install -y "${missing_packages[@]}"
[ "${#missing_lean[@]}" -eq 0 ] || "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing_lean[@]}"
