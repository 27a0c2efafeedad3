#!/usr/bin/env bash
# Runs the Windows program under Wine and the Linux program on the same folders and compares the
# console output and every written file: the same bytes once CR LF is read as LF, timestamps
# aside, and CR LF at every line end of the Windows run. Needs build/ and build-windows/.
# Two folders: the bundled example, and Chinese file names with a gene ID that the file names
# must make safe and one long enough to make a path of more than 260 characters.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
work=build-windows/e2e
rm -rf "$work"
mkdir -p "$work"
# Windows lists a folder sorted by name. A tmpfs folder lists the newest entry first, so files
# made in reverse order list sorted there too, and both runs number the files alike.
linux_work=$(mktemp -d /dev/shm/genestitch-e2e.XXXXXX)
trap '[ "${KEEP:-}" ] || rm -rf "$linux_work"' EXIT

make_example() {
    cp examples/genes.fa examples/reads_A.fq examples/reads_B.fq "$1/"
}
make_chinese() {
    local long_id
    long_id="rps4_$(printf 'N%.0s' $(seq 200))"
    sed -e 's/^>cat_addgene11664$/>cat:addgene*11664?"1"|3/' -e "s/^>rps4_NC_000932\$/>$long_id/" \
        examples/genes.fa > "$1/参考基因.fa"
    cp examples/reads_A.fq "$1/样品一.fq"
    gzip -c examples/reads_B.fq > "$1/样品二.fq.gz"
}

# Copies the files of $1 into $2 newest-last in reverse name order.
fill_in_reverse() {
    local name
    while IFS= read -r name; do cp "$1/$name" "$2/$name"; done < <(cd "$1" && LC_ALL=C ls -r)
}

# Timestamps aside, and the report's folder, which is a path of each system's own.
normalised() {
    tr -d '\r' < "$1" | sed -E 's/[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}/<stamp>/g; s/[0-9]{14}/<stamp>/g' |
        sed -E 's#<tr><th>文件夹</th><td><code>[^<]*</code></td></tr>#<folder>#'
}

# "name-with-<stamp> TAB name" of the last written file of each name, the inputs left out.
latest_outputs() {
    (cd "$1" && LC_ALL=C ls) | while IFS= read -r name; do
        [ -f "$2/$name" ] || printf '%s\t%s\n' "$(sed -E 's/[0-9]{14}/<stamp>/g' <<<"$name")" "$name"
    done | LC_ALL=C sort -t $'\t' -k1,1 -k2,2r | LC_ALL=C sort -t $'\t' -u -k1,1
}

failures=0
fail() {
    echo "check-windows-run: $*" >&2
    failures=$((failures + 1))
}

for case in example chinese; do
    inputs="$work/$case-inputs"
    mkdir -p "$inputs" "$work/$case" "$linux_work/$case"
    "make_$case" "$inputs"
    fill_in_reverse "$inputs" "$linux_work/$case"
    fill_in_reverse "$inputs" "$work/$case"
    if [ "$(cd "$linux_work/$case" && ls -U | tr '\n' '/')" != "$(cd "$linux_work/$case" && LC_ALL=C ls | tr '\n' '/')" ]; then
        fail "$case: the tmpfs folder does not list its files sorted; no comparison possible"
        continue
    fi
    answers=$'\n\n\n\n\n\n'
    (cd "$linux_work/$case" && printf '%s' "$answers" | "$root/build/genestitch" > console.out 2> errors.out)
    (cd "$work/$case" && printf '%s' "$answers" |
        "$root/scripts/wine-run.sh" "$root/build-windows/genestitch.exe" > console.out 2> errors.out)
    # A file named by the time of its writing exists once per second that wrote one: compare the
    # last of each name.
    compared=0
    while IFS=$'\t' read -r key name; do
        windows_name=$(latest_outputs "$work/$case" "$inputs" | awk -F '\t' -v k="$key" '$1 == k {print $2}')
        if [ -z "$windows_name" ]; then
            fail "$case: the Windows run wrote no $key"
            continue
        fi
        windows_file="$work/$case/$windows_name"
        case "$name" in
            *.bam | *.vcf.gz)
                # The same records; the blocks are compressed by zlib there, by libdeflate here.
                cmp -s <(gzip -dc "$linux_work/$case/$name") <(gzip -dc "$windows_file") ||
                    fail "$case: $key holds other records"
                ;;
            *.bai | *.tbi)
                # Its offsets are the compressed blocks': only that it is there.
                [ -s "$windows_file" ] || fail "$case: $key is empty"
                ;;
            *)
                if ! cmp -s <(normalised "$linux_work/$case/$name") <(normalised "$windows_file"); then
                    fail "$case: $key differs:"
                    diff <(normalised "$linux_work/$case/$name") <(normalised "$windows_file") |
                        head -5 >&2
                fi
                ;;
        esac
        # Binary files, and the reference whose index counts its bytes, keep LF on every system.
        case "$name" in
            errors.out | *.bam | *.bai | *.vcf.gz | *.tbi | 00_参考序列.fa | 00_参考序列.fa.fai) ;;
            *)
                lines=$(tr -cd '\n' < "$windows_file" | wc -c)
                crlf=$(grep -c $'\r$' "$windows_file" || true)
                [ "$lines" = "$crlf" ] ||
                    fail "$case: $key has $lines line ends of which only $crlf are CR LF"
                ;;
        esac
        compared=$((compared + 1))
    done < <(latest_outputs "$linux_work/$case" "$inputs")
    [ "$(latest_outputs "$linux_work/$case" "$inputs" | cut -f1)" = "$(latest_outputs "$work/$case" "$inputs" | cut -f1)" ] ||
        fail "$case: the two runs wrote files of different names"
    echo "check-windows-run: $case: $compared files and the console compared"
done
[ "$failures" -eq 0 ] || exit 1
