#!/usr/bin/env bash
# The DLLs a Python launch loads, as Wine's load trace shows them: no more
# than the launcher needs to start its child (the list the README gives).
#   dll_load_test.sh LAUNCHER_EXE LAUNCHDATA
set -euo pipefail
launcher="$1" launchdata="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'ws/app.py C:\\x\\app.py\n' >app.exe.runfiles_manifest
# The bare name is looked up on PATH (WINEPATH puts bin/ on it): any file
# will do, since the command is printed, not run.
mkdir bin && : >bin/python.exe
export WINEPATH="Z:${work//\//\\}\\bin"
"$launchdata" write "$launcher" app.exe binary_type=Python workspace_name=ws symlink_runfiles_enabled=0 \
  python_bin_path=python python_file_short_path=app.py
loaded="$(WINEDEBUG=+loaddll wine app.exe --print_launcher_command 2>&1 >/dev/null |
  sed -n 's/.*Loaded L"\([^"]*\)".*/\1/p' | grep -iv 'app\.exe$' | sed 's/.*\\//' | tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')"
expected="kernel32.dll kernelbase.dll msvcrt.dll "
if [ "$loaded" = "$expected" ]; then
  echo "1 passed, 0 failed"
else
  echo "FAIL: a Python launch loads: $loaded(expected: $expected)"
  echo "0 passed, 1 failed"
  exit 1
fi
