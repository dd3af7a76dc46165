#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Copyright 2026-2027 The Wharf launcher authors
# Runs the shared runfiles cases (test/runfiles_cases) through runfiles.bash,
# every lookup in a shell with "set -euo pipefail" and inherit_errexit, and
# the reader's own behaviours after them.
#   runfiles_test.sh CASES_DIR
set -u
here="$(cd "$(dirname "$0")" && pwd)"
cases="$(cd "$1" && pwd)"
reader="$here/runfiles.bash"
passed=0 failed=0
pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); printf 'FAIL: %s\n' "$*"; }
# Percent-decoding: %HH is the byte HH.
decode() {
  local s="${1//\\/\\\\}"
  printf '%b' "${s//%/\\x}"
}
# strict VARIABLES... -- SCRIPT [ARGUMENT...]: runs SCRIPT in a shell of its
# own with the reader sourced, errexit on and only the given RUNFILES_
# variables; the arguments are $1 and on.
strict() {
  local assignments=()
  while [ "$1" != -- ]; do assignments+=("$1"); shift; done
  local script="$2"
  shift 2
  env -u RUNFILES_MANIFEST_FILE -u RUNFILES_MANIFEST_ONLY -u RUNFILES_DIR "${assignments[@]}" \
    bash -c 'set -euo pipefail; shopt -s inherit_errexit; source "$0"; '"$script" "$reader" "$@"
}
# in_dir DIR COMMAND...: COMMAND run from DIR.
in_dir() { (cd "$1" && shift && "$@"); }

for case in "$cases"/*/; do
  case="${case%/}"
  vars=()
  while IFS= read -r assignment; do vars+=("${assignment//@CASE@/$case}"); done <"$case/env"
  while IFS= read -r row; do
    path="${row%%$'\t'*}" answer="${row#*$'\t'}"
    path="$(decode "$path"; echo x)" path="${path%x}"
    expected="$(decode "${answer#=}"; echo x)" expected="${expected%x}" expected="${expected//@CASE@/$case}"
    # Both forms: into a variable, kept whole, and printed, with a line end.
    got="$(strict "${vars[@]}" -- 'rlocation -v out "$1"; printed="$(rlocation "$1"; echo x)"
      [ "$printed" = "$out"$'"'"'\n'"'"'x ] || exit 99; printf %s "$out"' "$path" 2>/dev/null
      echo "status $?")"
    status="${got##*status }" output="${got%status *}"
    case "$answer" in
      -) want_status=1 want_output="" ;;
      !) want_status=2 want_output="" ;;
      *) want_status=0 want_output="$expected" ;;
    esac
    if [ "$status" = "$want_status" ] && [ "$output" = "$want_output" ]; then
      pass
    else
      fail "$(basename "$case") $(printf %q "$path"): status $status, gave $(printf %q "$output");" \
        "expected $want_status, $(printf %q "$want_output")"
    fi
  done <"$case/expect"
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# expect_status WANT WHAT COMMAND...: COMMAND's status is WANT.
expect_status() {
  local want="$1" what="$2" code=0
  shift 2
  "$@" >"$work/out" 2>"$work/err" || code=$?
  if [ "$code" = "$want" ]; then pass; else fail "$what: status $code, expected $want: $(cat "$work/err")"; fi
}

# runfiles_export leaves the variables of one mode only, as absolute paths.
mkdir -p "$work/sub/r"
expect_status 0 "runfiles_export in MANIFEST mode" strict RUNFILES_MANIFEST_FILE="$cases/plain/MANIFEST" \
  RUNFILES_DIR=/elsewhere -- 'runfiles_export; [ "$RUNFILES_MANIFEST_FILE" = '"'$cases/plain/MANIFEST'"' ]
    [ "$RUNFILES_MANIFEST_ONLY" = 1 ]; [ -z "${RUNFILES_DIR+set}" ]'
expect_status 0 "a relative RUNFILES_DIR, made absolute" in_dir "$work/sub" strict RUNFILES_DIR=r -- \
  'runfiles_export; [ "$RUNFILES_DIR" = "$PWD/r" ]; [ "$(rlocation ws/a)" = "$PWD/r/ws/a" ]'

# No runfiles: nothing set, or RUNFILES_DIR empty alone.
expect_status 1 "no variables" strict -- 'rlocation ws/a'
grep -qF 'rlocation: no runfiles: RUNFILES_MANIFEST_FILE ("") names no file and RUNFILES_DIR ("") no directory' \
  "$work/err" && pass || fail "no runfiles, said: $(cat "$work/err")"
expect_status 1 "an empty RUNFILES_DIR" strict RUNFILES_DIR= -- 'rlocation ws/a'

# A MANIFEST that is a directory or a FIFO is not one: the next variable
# counts, and a FIFO is never opened (a read would wait for a writer).
mkfifo "$work/fifo"
expect_status 0 "a FIFO named by RUNFILES_MANIFEST_FILE" strict RUNFILES_MANIFEST_FILE="$work/fifo" \
  RUNFILES_DIR="$work/sub/r" -- '[ "$(rlocation ws/a)" = '"'$work/sub/r/ws/a'"' ]'
expect_status 1 "a directory named by RUNFILES_MANIFEST_FILE" strict RUNFILES_MANIFEST_FILE="$work/sub" -- \
  'rlocation ws/a'

# An empty MANIFEST with no RUNFILES_DIR: the directory its name is of.
mkdir -p "$work/app.exe.runfiles" && : >"$work/app.exe.runfiles/MANIFEST" && : >"$work/app.exe.runfiles_manifest"
for m in "$work/app.exe.runfiles/MANIFEST" "$work/app.exe.runfiles_manifest"; do
  expect_status 0 "an empty $m" strict RUNFILES_MANIFEST_FILE="$m" -- \
    '[ "$(rlocation ws/a)" = '"'$work/app.exe.runfiles/ws/a'"' ]'
done

# The format error names the file and the line, and a UTF-16 file as such.
printf 'ws/a C:\\a\r\nws/b\r\n' >"$work/crlf"
expect_status 2 "a malformed CR LF line" strict RUNFILES_MANIFEST_FILE="$work/crlf" -- 'rlocation ws/a'
grep -qxF "rlocation: Wrong MANIFEST format at line: ws/b" "$work/err" &&
  grep -qxF "rlocation: Line 2 of the MANIFEST file $work/crlf" "$work/err" && pass || fail "format error: $(cat "$work/err")"
printf '\xff\xfew\x00s\x00/\x00a\x00 \x00C\x00\n\x00' >"$work/utf16"
expect_status 2 "a UTF-16 MANIFEST" strict RUNFILES_MANIFEST_FILE="$work/utf16" -- 'rlocation ws/a'
grep -qF "Line 1 of the MANIFEST file $work/utf16; it is UTF-16, not UTF-8" "$work/err" &&
  pass || fail "UTF-16 MANIFEST: $(cat "$work/err")"

# A real path ending in line feeds keeps them in the variable form.
printf ' ws/lf C:\\bx\\n\\n\n' >"$work/lf"
expect_status 0 "a real path ending in line feeds" strict RUNFILES_MANIFEST_FILE="$work/lf" -- \
  'rlocation -v p ws/lf; [ "$p" = "C:\\x"$'"'"'\n\n'"'"' ]'
expect_status 2 "-v without a name" strict RUNFILES_DIR=/r -- 'rlocation -v'

# No line costs more than its length: a long escaped line, looked up.
long="$(printf 'ab\\s%.0s' $(seq 25000))"
printf ' ws/%s C:\\bx\n' "$long" >"$work/long"
start="$(date +%s%N)"
expect_status 0 "a 100 KB escaped line" strict RUNFILES_MANIFEST_FILE="$work/long" KEY="ws/${long//\\s/ }" -- \
  '[ "$(rlocation "$KEY")" = "C:\\x" ]'
echo "(a lookup on a 100 KB escaped line: $((($(date +%s%N) - start) / 1000000)) ms)"

# A MANIFEST that cannot be read says so (not for root, who reads anything).
if [ "$(id -u)" != 0 ]; then
  printf 'ws/a C:\\a\n' >"$work/unreadable" && chmod 000 "$work/unreadable"
  expect_status 2 "an unreadable MANIFEST" strict RUNFILES_MANIFEST_FILE="$work/unreadable" -- 'rlocation ws/a'
  grep -qF "Couldn't open MANIFEST file" "$work/err" && pass || fail "unreadable: $(cat "$work/err")"
fi

echo "bash reader: $passed passed, $failed failed"
[ "$failed" = 0 ] && [ "$passed" -gt 30 ]
