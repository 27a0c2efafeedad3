#!/usr/bin/env bash
# Runs a Windows program under Wine with a prefix of the project's own, quietly, and without the
# prompts to download Mono and Gecko (nothing here needs them).
set -euo pipefail
export WINEPREFIX="${WINEPREFIX:-$(cd "$(dirname "$0")/.." && pwd)/build-windows/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
exec "$wine" "$@"
