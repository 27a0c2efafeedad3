#!/usr/bin/env bash
# Installs what is missing, builds, and runs genestitch in FOLDER (default: a fresh copy of the
# bundled example in example-run/ inside the project, left there to look at).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build" -j "$(nproc)" --target genestitch
if [ $# -ge 1 ]; then
    folder="$1"
else
    folder="$here/example-run"
    rm -rf "$folder"
    mkdir -p "$folder"
    cp "$here"/examples/*.fa "$here"/examples/*.fq "$folder"/
    echo "示例数据已复制到 $folder ，运行结果也将留在那里 (the example runs in $folder; its results stay there)"
fi
cd "$folder"
exec "$here/build/genestitch"
