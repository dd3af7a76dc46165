#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
source "$(dirname "$0")/common.sh"
install_packages
configure_and_build
start_wine
status=0
echo "== native tests"
(cd "$NATIVE_BUILD" && ctest --output-on-failure -j "$JOBS") || status=1
echo "== portable tests for ARM64 (Zig, under qemu)"
build "$ARM64_LINUX_BUILD"
(cd "$ARM64_LINUX_BUILD" && ctest --output-on-failure -j "$JOBS") || status=1
echo "== sanitizers and fuzzers (about 20 s a target)"
"$ROOT/tools/fuzz.sh" "${FUZZ_SECONDS:-20}" || status=1
echo "== Windows tests (under Wine)"
# Under load Wine now and then fails to start a test program at all (it ends
# at once with no output); such a test is run once more. A test that fails
# on its own fails both times.
(cd "$WIN_BUILD" && ctest --output-on-failure -j "$JOBS" --repeat until-pass:2) || status=1
echo "== the ARM64 launcher's end-to-end and console tests (under arm64 Wine)"
"$ROOT/test/arm64_e2e_test.sh" "$ARM64_BUILD" "$BUILD" || status=1
exit $status
