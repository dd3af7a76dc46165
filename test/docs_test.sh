#!/usr/bin/env bash
# Runs every `console` example of a document: each "$ " line as a command in
# a scratch copy of KIT (an unpacked release archive), and checks that its
# standard output (CR LF read as LF) is the lines that follow it.
#   docs_test.sh DOC KIT
set -uo pipefail
doc="$1" kit="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -R "$kit/." "$work/"
passed=0 failed=0
check() {  # check COMMAND EXPECTED
  local actual
  actual="$(cd "$work" && bash -c "$1" 2>"$work/.err" | tr -d '\r')"
  if [ "$actual" == "$2" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAIL: %s\n--- expected\n%s\n--- got\n%s\n--- stderr\n%s\n' "$1" "$2" "$actual" "$(cat "$work/.err")"
  fi
}
in_block=0 command="" expected=""
while IFS= read -r line || [ -n "$line" ]; do
  if [ "$in_block" = 0 ]; then
    [ "$line" = '```console' ] && in_block=1
    continue
  fi
  if [ "$line" = '```' ] || [[ "$line" == '$ '* ]]; then
    [ -n "$command" ] && check "$command" "$expected"
    command="" expected=""
    if [ "$line" = '```' ]; then in_block=0; continue; fi
    command="${line#\$ }"
    continue
  fi
  expected+="${expected:+$'\n'}$line"
done <"$doc"
echo "$passed passed, $failed failed"
[ "$failed" = 0 ] && [ "$passed" -gt 0 ]
