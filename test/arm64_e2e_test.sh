#!/usr/bin/env bash
# The ARM64 launcher itself runs the end-to-end suite and the console tests,
# built for ARM64 too, under arm64 Wine (qemu-user on this x86-64 machine).
# The release gates run in the mingw build's suite, for the ARM64 files too.
#   arm64_e2e_test.sh ARM64_BUILD_DIR BUILD_DIR
set -u
arm64="$1" build="$2"
here="$(cd "$(dirname "$0")" && pwd)"
"$here/../tools/arm64-wine.sh" "$build/arm64-wine" || exit 1
export PATH="$build/arm64-wine/bin:$PATH" WINEPREFIX="$build/arm64-wineprefix" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
winpath() { echo "Z:${1//\//\\}"; }
export WHARF_LAUNCHER_EXE="$(winpath "$arm64/launcher.exe")"
export WHARF_LAUNCHDATA_EXE="$(winpath "$arm64/launchdata.exe")"
export WHARF_STRING_FAILURE_EXE="$(winpath "$arm64/string_failure.exe")"
export WHARF_SOURCE_DIR="$(winpath "$(cd "$here/.." && pwd)")"
setsid wineserver -p </dev/null >/dev/null 2>&1 &
trap 'wineserver -k >/dev/null 2>&1' EXIT
# The prefix's first program makes it (and starts Wine's services, which
# print FreeType notices): nowhere to write for them.
wine cmd.exe /c exit 0 </dev/null >/dev/null 2>&1
# D: is the second drive of the tests of other drives, as in the x86-64 prefix.
ln -sfn "$build/drive_d" "$WINEPREFIX/dosdevices/d:"
tests="$arm64/test/arm64"
shards="$(nproc)"
[ "$shards" -gt 8 ] && shards=8
logs="$(mktemp -d)"
for ((i = 0; i < shards; i++)); do
  GTEST_TOTAL_SHARDS="$shards" GTEST_SHARD_INDEX="$i" timeout 900 \
    wine "$tests/e2e_tests.exe" --gtest_brief=1 --gtest_filter=-ReleaseGates.* >"$logs/$i" 2>&1 </dev/null &
done
status=0
wait || true
timeout 300 "$here/run_console_tests.sh" "$tests/console_tests.exe" --gtest_brief=1 >"$logs/console" 2>&1 || status=1
passed=0 failed=0
for log in "$logs"/*; do
  tr -d '\r' <"$log" >"$log.txt" && mv "$log.txt" "$log"  # Wine's C runtime ends lines in CR LF
  n="$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\.$/\1/p' "$log")"
  passed=$((passed + ${n:-0}))
  f="$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\?, listed below:$/\1/p' "$log")"
  failed=$((failed + ${f:-0}))
  if [ -z "$n" ] || [ -n "$f" ]; then
    grep -v -e FreeType -e TrueType -e 'or equal to 2' -e freetype.org "$log"
    [ -z "$n$f" ] && failed=$((failed + 1))
  fi
done
rm -rf "$logs"
echo "arm64: $passed passed, $failed failed"
[ "$failed" = 0 ] && [ "$passed" -gt 0 ] && [ "$status" = 0 ]
