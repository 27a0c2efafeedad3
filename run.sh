#!/usr/bin/env bash
# Installs what is missing, builds, and runs genestitch in FOLDER (default: a scratch copy of examples/).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build" -j "$(nproc)" --target genestitch
if [ $# -ge 1 ]; then
    folder="$1"
else
    folder="$(mktemp -d)"
    cp "$here"/examples/*.fa "$here"/examples/*.fq "$folder"/
    echo "示例数据已复制到 $folder"
fi
cd "$folder"
exec "$here/build/genestitch"
