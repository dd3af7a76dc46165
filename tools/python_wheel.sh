#!/usr/bin/env bash
# Builds the Python runfiles reader's wheel into OUT, with the standard
# build backend (setuptools, Debian's), from a copy of lib/python: the same
# bytes for the same tree and time (SOURCE_DATE_EPOCH).
#   python_wheel.sh OUT EPOCH
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(mkdir -p "$1" && cd "$1" && pwd)" epoch="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -R "$root/lib/python/pyproject.toml" "$root/lib/python/wharf_runfiles" "$work/"
find "$work" -name __pycache__ -prune -exec rm -rf {} +
find "$work" -exec touch -h -d "@$epoch" {} +
chmod -R u=rwX,go=rX "$work"
# Debian's interpreter: its setuptools and wheel are the packages the test
# command installs.
(cd "$work" && SOURCE_DATE_EPOCH="$epoch" PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -c '
import sys, setuptools.build_meta as backend
print(backend.build_wheel(sys.argv[1]))' "$out" >"$work/log" 2>&1) || { cat "$work/log"; exit 1; }
ls "$out"/wharf_runfiles-*-py3-none-any.whl
