#!/usr/bin/env bash
# test/run_windows_suite.sh on a small ctest tree: a test that "Wine did not
# start" (run through a program named wine, failing once with no output) is
# run once more and counted; a test that fails with output is not run again
# and fails the suite; a test that skips is counted as skipped.
#   windows_suite_test.sh SOURCE_DIR
set -u
root="$1" work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
# A stand-in wine: fails with no output the first time a test's marker is
# missing ("not started"), then runs its arguments.
cat >"$work/bin/wine" <<'SH'
#!/bin/sh
marker="$1"; shift
if [ "$marker" != - ] && [ ! -e "$marker" ]; then : >"$marker"; exit 3; fi
exec "$@"
SH
chmod +x "$work/bin/wine"
passed=0 failed=0
expect() {  # expect NAME STATUS LINE TESTS...: the runner's status and closing line on TESTS
  local name="$1" status="$2" line="$3" got code
  shift 3
  rm -rf "$work/tree" && mkdir -p "$work/tree"
  printf '%s\n' "$@" >"$work/tree/CTestTestfile.cmake"
  got="$("$root/test/run_windows_suite.sh" "$work/tree" 2 2>&1)"
  code=$?
  if [ "$code" = "$status" ] && [ "$(tail -1 <<<"$got")" = "$line" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAIL: %s: status %s, output:\n%s\n' "$name" "$code" "$got"
  fi
}
w="$work/bin/wine"
expect "a start Wine failed is retried" 0 \
  "100% tests passed, 0 tests failed out of 2, 0 skipped, 1 retried after Wine did not start it" \
  "add_test(unstarted $w $work/marker echo started)" "add_test(fine $w - echo fine)"
expect "a failure with output is not retried" 1 \
  "50% tests passed, 1 tests failed out of 2, 0 skipped, 0 retried after Wine did not start it" \
  "add_test(broken $w - sh -c \"echo broke; exit 1\")" "add_test(fine $w - echo fine)"
rm -f "$work/marker2"
expect "a retried test that fails again fails" 1 \
  "0% tests passed, 1 tests failed out of 1, 0 skipped, 1 retried after Wine did not start it" \
  "add_test(twice $w $work/marker2 sh -c \"exit 1\")"
expect "a test that skips, saying why, is skipped, not failed" 0 \
  "100% tests passed, 0 tests failed out of 2, 1 skipped, 0 retried after Wine did not start it" \
  "add_test(skips $w - echo \"[  SKIPPED ] 1 test\")" \
  "set_tests_properties(skips PROPERTIES SKIP_REGULAR_EXPRESSION \"\\\\[  SKIPPED \\\\]\")" \
  "add_test(fine $w - echo fine)"
echo "windows suite runner: $passed passed, $failed failed"
[ "$failed" = 0 ]
