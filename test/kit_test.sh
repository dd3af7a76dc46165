#!/usr/bin/env bash
# The test kit of one machine, from its archive alone: unpacked into an
# empty directory and run by its entry point (run-tests.cmd, through Wine's
# cmd; console events need a terminal, which `script` gives Wine), it passes,
# runs every test its suites list (passed, or skipped with a reason, never
# hidden), and writes JUnit XML that agrees with its closing line; test
# programs that end badly without results fail it, in the XML too.
#   kit_test.sh x86_64|arm64 BUILD_DIR
set -u
machine="$1" build="$2"
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
winpath() { echo "Z:${1//\//\\}"; }
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ "$machine" = arm64 ]; then
  "$root/tools/arm64-wine.sh" "$build/arm64-wine" || exit 1
  export PATH="$build/arm64-wine/bin:$PATH" WINEPREFIX="$build/arm64-wineprefix"
  trap 'rm -rf "$work"; wineserver -k >/dev/null 2>&1' EXIT
else
  export WINEPREFIX="$build/wineprefix"
fi
zip="$("$root/tools/test_kit.sh" "$machine" "$work" 1700000000 "$build")" || { echo "FAIL: no kit"; exit 1; }
mkdir "$work/unpacked" && unzip -q "$zip" -d "$work/unpacked"
kit="$(echo "$work"/unpacked/launcher-*-tests)"
setsid wineserver -p </dev/null >/dev/null 2>&1 &
wine cmd.exe /c exit 0 </dev/null >/dev/null 2>&1
ln -sfn "$build/drive_d" "$WINEPREFIX/dosdevices/d:"
log="$work/log"
(cd "$work" && script -qec "wine cmd /c '$(winpath "$kit")\\run-tests.cmd' >'$log' 2>&1" /dev/null </dev/null >/dev/null 2>&1)
status=$?
tr -d '\r' <"$log" >"$log.txt"
passed=0 failed=0
fail() { failed=$((failed + 1)); echo "FAIL: $*"; }
closing="$(sed -n 's/^kit: \([0-9]*\) passed, \([0-9]*\) failed, \([0-9]*\) skipped$/\1 \2 \3/p' "$log.txt")"
read -r p f s <<<"${closing:-x x x}"
# What the kit's suites list, asked of its own programs.
listed=0
for program in e2e_tests console_tests; do
  n="$(wine "$kit/bin/test/$program.exe" --gtest_list_tests </dev/null 2>/dev/null | tr -d '\r' | grep -c '^  ')"
  listed=$((listed + n))
done
if [ "$status" = 0 ] && [ "$f" = 0 ]; then passed=$((passed + 1)); else fail "the kit ended with $status: $closing"; cat "$log.txt"; fi
if [ "$p" != x ] && [ $((p + f + s)) = "$listed" ]; then
  passed=$((passed + 1))
else
  fail "the kit ran $p + $f + $s tests of the $listed its suites list"
fi
# Each skip says what it needs.
reasons="$(grep -c '^    skipped: [^:]*: .\+' "$log.txt")"
if [ "$reasons" = "$s" ]; then passed=$((passed + 1)); else fail "$s skipped, $reasons with a reason"; fi
if python3 - "$kit/results/junit.xml" "$log.txt" "$p" "$f" "$s" <<'PY'
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
cases = root.findall(".//testcase")
failed = sum(1 for c in cases if c.find("failure") is not None)
skipped = sum(1 for c in cases if c.get("result") == "skipped" or c.find("skipped") is not None)
p, f, s = (int(x) for x in sys.argv[3:])
assert (len(cases), failed, skipped) == (p + f + s, f, s), (len(cases), failed, skipped)
assert root.get("tests") == str(p + f + s), root.attrib
# The runner reads each skip's reason out of gtest's XML itself: it must say
# what an XML reader says ("FILE:LINE", a line end, the reason).
log = open(sys.argv[2]).read().splitlines()
for c in cases:
    skip = c.find("skipped")
    if skip is not None:
        line = "    skipped: %s: %s" % (c.get("name"), skip.get("message").split("\n", 1)[1])
        assert line in log, line
PY
then passed=$((passed + 1)); else fail "the JUnit XML does not agree with the closing line"; fi
grep '^suite \|^    skipped: ' "$log.txt"
# A test program that ends badly without results (here a launcher copy with
# no launch data stands in for each) is a failure in the closing line and in
# the XML, where a CI system counts test cases.
broken="$work/broken"
cp -r "$kit" "$broken"
for program in e2e_tests console_tests; do cp "$kit/bin/launcher.exe" "$broken/bin/test/$program.exe"; done
# With a launcher named by a relative path, which the runner makes absolute.
mkdir "$work/other" && cp "$kit/bin/launcher.exe" "$work/other/launcher.exe"
(cd "$work" && script -qec "wine cmd /c '$(winpath "$broken")\\run-tests.cmd' --launcher other/launcher.exe >'$log.broken' 2>&1" /dev/null </dev/null >/dev/null 2>&1)
status=$?
tr -d '\r' <"$log.broken" >"$log.broken.txt"
if grep -qxF "launcher under test: $(winpath "$work")\other\launcher.exe" "$log.broken.txt"; then
  passed=$((passed + 1))
else
  fail "the runner does not name the launcher it was given"
  grep 'launcher under test' "$log.broken.txt"
fi
# A launcher that is not there is refused before anything runs.
(cd "$work" && wine cmd /c "$(winpath "$kit")\\run-tests.cmd" --launcher nowhere.exe >"$log.missing" 2>&1 </dev/null)
missing=$?
if [ "$missing" = 2 ] && tr -d '\r' <"$log.missing" | grep -qx 'run-tests: no launcher at nowhere.exe'; then
  passed=$((passed + 1))
else
  fail "a missing launcher: status $missing"
  cat "$log.missing"
fi
closing="$(sed -n 's/^kit: \([0-9]*\) passed, \([0-9]*\) failed, \([0-9]*\) skipped$/\1 \2 \3/p' "$log.broken.txt")"
read -r p f s <<<"${closing:-x x x}"
if [ "$status" != 0 ] && [ "$p" = 0 ] && [ "$s" = 0 ] && [ "${f:-0}" -ge 5 ] 2>/dev/null &&
  [ "$(grep -c '^    failed: .* ended with exit code 1 and reported no failing test$' "$log.broken.txt")" = "$f" ] &&
  python3 - "$broken/results/junit.xml" "$f" <<'PY'
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
failed = sum(1 for c in root.findall(".//testcase") if c.find("failure") is not None)
assert failed == int(sys.argv[2]) and root.get("failures") == sys.argv[2], (failed, root.attrib)
PY
then
  passed=$((passed + 1))
else
  fail "test programs that ended without results: status $status, closing line '$closing'"
  cat "$log.broken.txt"
fi
echo "kit-$machine: $passed passed, $failed failed"
[ "$failed" = 0 ]
