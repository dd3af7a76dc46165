#!/usr/bin/env bash
# The Python reader as a package: the wheel the release ships installs into
# a fresh virtual environment and imports from anywhere, with the project's
# version and its type information; the module copied beside a program
# still imports.
#   python_package_test.sh SOURCE_DIR
set -u
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
check() { if eval "$2"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $1"; fi; }
version="$(head -1 "$root/VERSION")"
wheel="$("$root/tools/python_wheel.sh" "$work/dist" 1700000000)" || { echo "FAIL: no wheel"; exit 1; }
check "the wheel is named for the project's version" '[ "$(basename "$wheel")" = "wharf_runfiles-$version-py3-none-any.whl" ]'
/usr/bin/python3 -m venv "$work/venv" >"$work/log" 2>&1 && "$work/venv/bin/pip" install --no-index --quiet "$wheel" >>"$work/log" 2>&1
check "the wheel installs into a fresh virtual environment: $(cat "$work/log")" '[ -x "$work/venv/bin/python" ] && "$work/venv/bin/python" -c "import wharf_runfiles" 2>/dev/null'
mkdir -p "$work/elsewhere"
printf 'ws/a C:\\a\n' >"$work/MANIFEST"
got="$(cd "$work/elsewhere" && RUNFILES_MANIFEST_FILE="$work/MANIFEST" "$work/venv/bin/python" -c '
import importlib.resources, wharf_runfiles
print(wharf_runfiles.__version__)
print(wharf_runfiles.from_environment().rlocation("ws/a"))
print(importlib.resources.files("wharf_runfiles").joinpath("py.typed").is_file())' 2>&1)"
check "the installed package reads runfiles, with its version and py.typed: $got" '[ "$got" = "$version"$'"'"'\n'"'"'"C:\\a"$'"'"'\n'"'"'True ]'
# The one file, copied beside a program as wharf_runfiles.py, is the module.
cp "$root/lib/python/wharf_runfiles/__init__.py" "$work/elsewhere/wharf_runfiles.py"
printf 'import wharf_runfiles\nprint(wharf_runfiles.from_environment().rlocation("ws/a"))\n' >"$work/elsewhere/main.py"
got="$(RUNFILES_MANIFEST_FILE="$work/MANIFEST" python3 "$work/elsewhere/main.py" 2>&1)"
check "the module copied beside a program: $got" '[ "$got" = "C:\\a" ]'
echo "python package: $passed passed, $failed failed"
[ "$failed" = 0 ]
