#!/usr/bin/env bash
# Runs the end-to-end and console tests against another build of the
# launcher and launchdata.exe (the one in TWIN_DIR).
#   twin_test.sh TWIN_DIR E2E_TESTS_EXE CONSOLE_TESTS_EXE
set -u
twin="$1" e2e="$2" console="$3"
winpath() { echo "Z:${1//\//\\}"; }
export WHARF_LAUNCHER_EXE="$(winpath "$twin/launcher.exe")"
export WHARF_LAUNCHDATA_EXE="$(winpath "$twin/launchdata.exe")"
status=0
wine "$e2e" --gtest_brief=1 || status=1
"$(dirname "$0")/run_console_tests.sh" "$console" --gtest_brief=1 || status=1
exit $status
