#!/usr/bin/env bash
# Fails when a Windows program imports a DLL that not every Windows has.
#   scripts/check-windows-imports.sh PROGRAM.exe
set -euo pipefail
allowed='^(kernel32|user32|advapi32|shell32|ole32|ws2_32|bcrypt|ntdll|shlwapi|msvcrt|ucrtbase|api-ms-win-.*)\.dll$'
imports=$(x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p' | tr '[:upper:]' '[:lower:]')
[ -n "$imports" ] || { echo "check-windows-imports: no imports read from $1" >&2; exit 1; }
others=$(grep -Ev "$allowed" <<<"$imports" || true)
if [ -n "$others" ]; then
    echo "check-windows-imports: $1 needs DLLs that Windows does not ship:" $others >&2
    exit 1
fi
echo "check-windows-imports: $1 imports only" $imports
