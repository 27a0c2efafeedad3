#!/usr/bin/env bash
# Installs what is missing, builds, and runs genestitch in FOLDER (default: a fresh copy of the
# bundled example in example-run/ inside the project, left there to look at).
#   ./run.sh [OPTIONS] [FOLDER]   every genestitch option passes through, before or after FOLDER
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ ! -x "$here/build/genestitch" ]; then
    echo "首次运行：安装所需软件包并编译，需要几分钟 (first run: installing packages and building, a few minutes)"
fi
"$here/scripts/setup.sh"
# Running needs no test framework: a first build here leaves the tests to ./test.sh.
tests=()
[ -f "$here/build/CMakeCache.txt" ] || tests=(-DGENESTITCH_TESTS=OFF)
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release "${tests[@]}" >/dev/null
cmake --build "$here/build" -j "$(nproc)" --target genestitch
echo "程序位于 $here/build/genestitch；安装到PATH：cmake --install $here/build (the program is build/genestitch)"
# A folder is the one argument that is neither an option nor an option's value.
folder_given=no
takes_value=no
for argument in "$@"; do
    if [ "$takes_value" = yes ]; then
        takes_value=no
        continue
    fi
    case "$argument" in
        --read-length) takes_value=yes ;;
        -*) ;;
        *) folder_given=yes ;;
    esac
done
if [ "$folder_given" = no ]; then
    folder="$here/example-run"
    rm -rf "$folder"
    mkdir -p "$folder"
    cp "$here"/examples/*.fa "$here"/examples/*.fq "$folder"/
    echo "示例数据已复制到 $folder ，运行结果也将留在那里 (the example runs in $folder; its results stay there)"
    cd "$folder"
fi
exec "$here/build/genestitch" "$@"
