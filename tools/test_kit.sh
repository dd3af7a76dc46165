#!/usr/bin/env bash
# Makes the test kit of one Windows machine: a zip that any Windows machine
# of that kind unpacks and runs in one command (run-tests.cmd), to judge the
# launcher where it lives. It holds the end-to-end and console suites built
# for that machine, the programs they start (the launchers, launchdata.exe,
# the probe), the shared runfiles cases, the shipped runfiles readers and a
# compiled class for the real-JVM suite; files dated EPOCH, so that the
# same tree gives the same bytes.
#   test_kit.sh x86_64|arm64 OUT_DIR EPOCH [BUILD_DIR]
source "$(dirname "$0")/common.sh"
machine="$1" out="$(mkdir -p "$2" && cd "$2" && pwd)" epoch="$3"
if [ -n "${4:-}" ]; then BUILD="$4" WIN_BUILD="$4/win" ARM64_BUILD="$4/arm64"; fi
version="$(head -1 "$ROOT/VERSION")"
name="launcher-$version-windows-$machine-tests"
case "$machine" in
  x86_64) programs="$WIN_BUILD" tests="$WIN_BUILD/test" ;;
  arm64) programs="$ARM64_BUILD" tests="$ARM64_BUILD/test/arm64" ;;
  *) echo "test_kit.sh: no machine $machine" >&2; exit 2 ;;
esac
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
kit="$stage/$name"
mkdir -p "$kit/bin/test" "$kit/lib/python/wharf_runfiles" "$kit/lib/bash" "$kit/lib/java/test-classes" "$kit/results"
cp "$programs/launcher.exe" "$programs/launcherw.exe" "$programs/launchdata.exe" "$programs/string_failure.exe" "$kit/bin/"
cp "$tests/e2e_tests.exe" "$tests/console_tests.exe" "$tests/probe.exe" "$tests/kit_runner.exe" "$kit/bin/test/"
mv "$kit/bin/test/kit_runner.exe" "$kit/bin/"
# The test programs as the launchers are shipped: no symbols (which name the
# build's directories) and no time stamp, so that the same tree gives the
# same kit.
for exe in "$kit"/bin/*.exe "$kit"/bin/test/*.exe; do
  llvm-strip-14 -s "$exe" 2>/dev/null || true
  "$ROOT/tools/zig/clear-pe-timestamp.sh" "$exe"
done
cp -R "$ROOT/test/runfiles_cases" "$kit/runfiles_cases"
cp "$ROOT/lib/python/wharf_runfiles/__init__.py" "$kit/lib/python/wharf_runfiles/"
cp "$ROOT/lib/bash/runfiles.bash" "$kit/lib/bash/"
jar="$("$ROOT/tools/java_jar.sh" "$kit/lib/java" "$epoch")"
javac --release 8 -Xlint:-options -cp "$jar" -d "$kit/lib/java/test-classes" "$ROOT/test/RealMain.java"
cp "$ROOT/docs/test-kit-readme.md" "$kit/README.md"
cp "$ROOT/LICENSE" "$ROOT/NOTICE" "$kit/"
printf '@echo off\r\nrem Runs every suite of the launcher'"'"'s test kit; see README.md.\r\n"%%~dp0bin\\kit_runner.exe" %%*\r\nexit /b %%ERRORLEVEL%%\r\n' \
  >"$kit/run-tests.cmd"
printf '# Runs every suite of the launcher'"'"'s test kit; see README.md.\r\n& "$PSScriptRoot\\bin\\kit_runner.exe" @args\r\nexit $LASTEXITCODE\r\n' \
  >"$kit/run-tests.ps1"
: >"$kit/results/.keep"
find "$kit" -exec touch -h -d "@$epoch" {} +
chmod -R u=rwX,go=rX "$kit"
rm -f "$out/$name.zip"
(cd "$stage" && find "$name" | LC_ALL=C sort | TZ=UTC zip -X -D -q -9 "$out/$name.zip" -@)
echo "$out/$name.zip"
