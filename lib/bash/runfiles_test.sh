#!/usr/bin/env bash
# Runs the shared runfiles cases (test/runfiles_cases) through runfiles.bash.
#   runfiles_test.sh CASES_DIR
set -u
here="$(cd "$(dirname "$0")" && pwd)"
cases="$(cd "$1" && pwd)"
source "$here/runfiles.bash"
passed=0 failed=0
# Percent-decoding: %HH is the byte HH.
decode() {
  local s="${1//\\/\\\\}"
  printf '%b' "${s//%/\\x}"
}
for case in "$cases"/*/; do
  case="${case%/}"
  while IFS=$'\t' read -r path answer; do
    path="$(decode "$path"; echo x)" path="${path%x}"
    expected="$(decode "${answer#=}"; echo x)" expected="${expected%x}" expected="${expected//@CASE@/$case}"
    # Each lookup in a shell of its own, made from the case's variables only.
    got="$(
      unset RUNFILES_MANIFEST_FILE RUNFILES_MANIFEST_ONLY RUNFILES_DIR
      while IFS= read -r assignment; do export "${assignment//@CASE@/$case}"; done <"$case/env"
      rlocation "$path" 2>/dev/null
      echo "status $?"
    )"
    status="${got##*status }" output="${got%status *}"
    case "$answer" in
      -) want_status=1 want_output="" ;;
      !) want_status=2 want_output="" ;;
      *) want_status=0 want_output="$expected"$'\n' ;;
    esac
    if [ "$status" = "$want_status" ] && [ "$output" = "$want_output" ]; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
      printf 'FAIL: %s %q: status %s, printed %q; expected %s, %q\n' "$(basename "$case")" "$path" "$status" \
        "$output" "$want_status" "$want_output"
    fi
  done <"$case/expect"
done
# runfiles_export leaves the variables of one mode only.
(
  export RUNFILES_MANIFEST_FILE="$cases/plain/MANIFEST" RUNFILES_DIR=/elsewhere
  runfiles_export
  [ "$RUNFILES_MANIFEST_FILE" = "$cases/plain/MANIFEST" ] && [ "$RUNFILES_MANIFEST_ONLY" = 1 ] &&
    [ -z "${RUNFILES_DIR+set}" ]
) && passed=$((passed + 1)) || { failed=$((failed + 1)); echo "FAIL: runfiles_export in MANIFEST mode"; }
echo "bash reader: $passed passed, $failed failed"
[ "$failed" = 0 ] && [ "$passed" -gt 30 ]
