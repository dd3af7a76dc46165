#!/usr/bin/env bash
# The windowed launcher loads user32.dll (for its message box) from the
# system directory only: a user32.dll planted beside it, which Wine loads
# before its own when told to prefer native DLLs, is never loaded. A program
# that loads user32 by the default search, in the same place, does load it:
# the check can fail.
#   planted_dll_test.sh LAUNCHERW_EXE PLANTED_USER32_DLL STARTER_EXE
set -u
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$1" "$work/app.exe"
cp "$2" "$work/user32.dll"
cp "$3" "$work/starter.exe"
winpath() { echo "Z:${1//\//\\}"; }
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}user32=n,b"
passed=0 failed=0
PLANTED_MARKER="$(winpath "$work/control")" wine "$work/starter.exe" load </dev/null >/dev/null 2>&1
if [ -e "$work/control" ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: the plant is not loaded by the default search"; fi
# A launcher copy without launch data fails, and with no standard handles
# shows its message in a box.
PLANTED_MARKER="$(winpath "$work/marker")" wine "$work/starter.exe" start "$(winpath "$work/app.exe")" </dev/null >/dev/null 2>&1
code=$?
if [ "$code" = 1 ] && [ ! -e "$work/marker" ]; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  echo "FAIL: the windowed launcher ended with $code, and the planted user32.dll was $([ -e "$work/marker" ] || echo "not ")loaded"
fi
echo "planted user32.dll: $passed passed, $failed failed"
[ "$failed" = 0 ]
