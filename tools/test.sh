#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite;
# ends with one line over every suite ("total: N passed, N failed").
source "$(dirname "$0")/common.sh"
install_packages
configure_and_build
start_wine
LOGS="$BUILD/test-logs"
rm -rf "$LOGS" && mkdir -p "$LOGS"
status=0
summary=()
# suite NAME COMMAND...: runs a suite, its output shown and kept, and counts
# what it passed and failed from its closing lines (ctest's, or "N passed, N
# failed"); a suite that fails with no count counts as one failure.
suite() {
  local name="$1" start="$SECONDS" log="$LOGS/${1// /_}.log" code=0
  shift
  echo "== $name"
  "$@" 2>&1 | tee "$log" || code=$?
  local passed=0 failed=0 p f counts retried
  # ctest's own lines where ctest ran (the output of its failed tests may
  # hold closing lines of their own), the plain ones elsewhere.
  counts="$(sed -n -E 's/^[0-9]+% tests passed, ([0-9]+) tests failed out of ([0-9]+).*/\2 \1/p' "$log" |
    awk '{print $1 - $2, $2}')"
  [ -n "$counts" ] || counts="$(sed -n -E 's/^([A-Za-z0-9_-]+: )?([0-9]+) passed, ([0-9]+) failed.*/\2 \3/p' "$log")"
  while read -r p f; do passed=$((passed + ${p:-0})) failed=$((failed + ${f:-0})); done <<<"$counts"
  if [ "$code" != 0 ] && [ "$failed" = 0 ]; then failed=1; fi
  [ "$code" = 0 ] || status=1
  TOTAL_PASSED=$((${TOTAL_PASSED:-0} + passed)) TOTAL_FAILED=$((${TOTAL_FAILED:-0} + failed))
  retried="$(sed -n -E 's/.* ([0-9]+) retried after Wine did not start it$/\1/p' "$log" | tail -1)"
  summary+=("$name: $passed passed, $failed failed${retried:+, $retried retried after Wine did not start it}, $((SECONDS - start)) s")
}
suite "native tests" bash -c "cd '$NATIVE_BUILD' && ctest --output-on-failure -j $JOBS"
suite "portable tests for ARM64 (Zig, under qemu)" bash -c \
  "source '$ROOT/tools/common.sh' && build '$ARM64_LINUX_BUILD' && cd '$ARM64_LINUX_BUILD' && ctest --output-on-failure -j $JOBS"
suite "sanitizers and fuzzers (about 20 s a target)" "$ROOT/tools/fuzz.sh" "${FUZZ_SECONDS:-20}"
# Under load Wine now and then fails to start a test program at all (it ends
# at once with no output); only such a test is run once more, and the
# suite's line says how many were (test/run_windows_suite.sh).
suite "Windows tests (under Wine)" "$ROOT/test/run_windows_suite.sh" "$WIN_BUILD" "$JOBS"
suite "the ARM64 launcher's end-to-end and console tests (under arm64 Wine)" \
  "$ROOT/test/arm64_e2e_test.sh" "$ARM64_BUILD" "$BUILD"
# The test kits, from their archives alone, as a Windows machine runs them.
suite "the test kits from their archives (under Wine and arm64 Wine)" bash -c \
  "'$ROOT/test/kit_test.sh' x86_64 '$BUILD'; x=\$?; '$ROOT/test/kit_test.sh' arm64 '$BUILD' && exit \$x"
# Where the launchers' bytes go, against the last release's table (prints
# only; it fails only if it cannot report).
suite "size report" "$ROOT/tools/size_report.sh"
echo "== summary (logs in ${LOGS#"$ROOT"/})"
for line in "${summary[@]}"; do echo "  $line"; done
echo "total: $TOTAL_PASSED passed, $TOTAL_FAILED failed"
exit $status
