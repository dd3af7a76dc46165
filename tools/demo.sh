#!/usr/bin/env bash
# Makes a Python target with dist/launchdata and runs it under Wine: the
# probe program stands in for python.exe and shows what it was given.
source "$(dirname "$0")/common.sh"
DEMO="$BUILD/demo"
rm -rf "$DEMO"
mkdir -p "$DEMO/bin" "$DEMO/src/pkg"
cp "$WIN_BUILD/test/probe.exe" "$DEMO/bin/python.exe"
echo 'print("hello")' >"$DEMO/src/pkg/app.py"
printf '%s %s\n' \
  "demo/tools/python.exe" "$(winpath "$DEMO/bin/python.exe")" \
  "demo/pkg/app.py" "$(winpath "$DEMO/src/pkg/app.py")" >"$DEMO/app.exe.runfiles_manifest"
"$DIST/launchdata" write "$DIST/launcher.exe" "$DEMO/app.exe" \
  binary_type=Python workspace_name=demo symlink_runfiles_enabled=0 \
  python_bin_path=demo/tools/python.exe python_file_short_path=pkg/app.py
echo "== launch data of $DEMO/app.exe:"
"$DIST/launchdata" dump "$DEMO/app.exe" | sed 's/^/  /'
echo "== wine app.exe first \"second arg\"   (the stand-in python.exe reports:)"
set +e
PROBE_ECHO=1 PROBE_EXIT=7 wine "$DEMO/app.exe" first "second arg"
status=$?
set -e
echo "== the launcher exited with the interpreter's status: $status"
test "$status" = 7
