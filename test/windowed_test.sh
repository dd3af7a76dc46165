#!/usr/bin/env bash
# Runs the end-to-end tests against the windowed launcher (launcherw.exe):
# the same behaviour, through the pipes and files a build tool's test runner
# gives it. Its own release gate is a test of the suite.
#   windowed_test.sh LAUNCHERW_EXE E2E_TESTS_EXE
set -u
winpath() { echo "Z:${1//\//\\}"; }
export WHARF_LAUNCHER_EXE="$(winpath "$1")"
export WHARF_SOURCE_DIR="$(winpath "$(cd "$(dirname "$0")/.." && pwd)")"
wine "$2" --gtest_brief=1 --gtest_filter=-ReleaseGates.*
