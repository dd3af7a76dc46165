#!/usr/bin/env bash
# Every test is registered where the suites read it (test/suites.cmake):
# reading the registry fails for a *_test.cc of no suite, for a test script
# or test class registered with nothing that runs it, and for one whose
# runner no longer names it; the tree as it is reads cleanly.
#   registration_test.sh SOURCE_ROOT
set -u
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
# check NAME EXPECTED_TEXT CHANGE: a scratch copy of the tree, changed by
# CHANGE (run in it), read; EXPECTED_TEXT empty means it must read cleanly.
check() {
  local name="$1" expected="$2" change="$3" tree="$work/$1" status=0
  mkdir -p "$tree"
  (cd "$root" && git ls-files -co --exclude-standard -z | xargs -0 cp --parents -t "$tree")
  (cd "$tree" && eval "$change")
  printf 'cmake_minimum_required(VERSION 3.16)\ninclude(%s/test/suites.cmake)\n' "$tree" >"$work/read.cmake"
  cmake -P "$work/read.cmake" >"$work/log" 2>&1 || status=$?
  if { [ -z "$expected" ] && [ "$status" = 0 ]; } || { [ -n "$expected" ] && [ "$status" != 0 ] && tr -s " \n" "  " <"$work/log" | grep -qF "$expected"; }; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $name: status $status"
    cat "$work/log"
  fi
}
check as-is "" true
check unregistered-source "launcher/new_test.cc is registered for no suite" 'touch launcher/new_test.cc'
check unregistered-script "test/native/new_test.sh is registered with nothing that runs it" 'touch test/native/new_test.sh'
check unregistered-class "lib/java/test/wharf/runfiles/NewTest.java is registered with nothing that runs it" \
  'touch lib/java/test/wharf/runfiles/NewTest.java'
check runner-forgets-it "test/native/layers_test.sh is registered as run by test/native/CMakeLists.txt, which does not name it" \
  'sed -i "/layers_test/d" test/native/CMakeLists.txt'
echo "test registration: $passed passed, $failed failed"
[ "$failed" = 0 ]
