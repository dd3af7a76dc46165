#!/usr/bin/env bash
# Runs every `console` example of a document: each "$ " line as a command in
# a scratch copy of KIT (an unpacked release archive), and checks that its
# standard output (CR LF read as LF) is the lines that follow it. With
# WINDOWS_KIT (an unpacked Windows zip), each `powershell` example's
# "PS> bin\launchdata.exe ..." line is run the same way, under Wine, in a
# scratch copy of that kit: no PowerShell runs here, so its words are split
# as PowerShell splits bare and single-quoted words, and a line ending in
# `2>&1; "status $LASTEXITCODE"` gets its standard error and its status
# line. Its other lines are shown, not run, and counted apart.
#   docs_test.sh DOC KIT [WINDOWS_KIT]
set -uo pipefail
doc="$1" kit="$2" windows_kit="${3:-}"
work="$(mktemp -d)" wwork="$(mktemp -d)"
trap 'rm -rf "$work" "$wwork"' EXIT
cp -R "$kit/." "$work/"
[ -n "$windows_kit" ] && cp -R "$windows_kit/." "$wwork/"
passed=0 failed=0 not_run=0
# powershell_command LINE: the bash command that runs a PS> launchdata line
# under Wine, or nothing for a line that is not one.
powershell_command() {
  local line="$1" status="" words=() word="" quoted=0 i c
  [[ "$line" == 'bin\launchdata.exe '* ]] || return 1
  if [[ "$line" == *' 2>&1; "status $LASTEXITCODE"' ]]; then
    line="${line% 2>&1; \"status \$LASTEXITCODE\"}" status=1
  fi
  line="${line#bin\\launchdata.exe }"
  for ((i = 0; i <= ${#line}; i++)); do
    c="${line:i:1}"
    if ((quoted)); then
      if [ "$c" = "'" ] && [ "${line:i+1:1}" = "'" ]; then word+="'"; ((i++))
      elif [ "$c" = "'" ]; then quoted=0
      else word+="$c"; fi
    elif [ "$c" = "'" ]; then quoted=1
    elif [ "$c" = " " ] || [ -z "$c" ]; then [ -n "$word" ] && words+=("$word"); word=""
    elif [[ "$c" == [\"\$\`] ]]; then echo "unsupported PowerShell quoting in: $1" >&2; return 2
    else word+="$c"; fi
  done
  printf 'wine bin/launchdata.exe'
  printf ' %q' "${words[@]}"
  # Without its status line, a call that fails fails the example.
  if [ -n "$status" ]; then printf ' 2>&1; echo "status $?"'; else printf ' || echo "failed: status $?"'; fi
  echo
}
check() {  # check COMMAND EXPECTED [DIR]
  local actual dir="${3:-$work}"
  actual="$(cd "$dir" && bash -c "$1" 2>"$dir/.err" | tr -d '\r')"
  if [ "$actual" == "$2" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAIL: %s\n--- expected\n%s\n--- got\n%s\n--- stderr\n%s\n' "$1" "$2" "$actual" "$(cat "$work/.err")"
  fi
}
# finish: checks the command gathered so far (a PS> line only if it runs).
finish() {
  if [ "$block" = console ] && [ -n "$command" ]; then
    check "$command" "$expected"
  elif [ "$block" = powershell ] && [ -n "$command" ]; then
    local run
    if run="$(powershell_command "$command")"; then
      check "$run" "$expected" "$wwork"
    elif [ $? = 2 ]; then
      failed=$((failed + 1))
    else
      not_run=$((not_run + 1))
    fi
  fi
  command="" expected=""
}
block="" command="" expected=""
while IFS= read -r line || [ -n "$line" ]; do
  if [ -z "$block" ]; then
    [ "$line" = '```console' ] && block=console
    [ "$line" = '```powershell' ] && [ -n "$windows_kit" ] && block=powershell
    continue
  fi
  prompt='$ '
  [ "$block" = powershell ] && prompt='PS> '
  if [ "$line" = '```' ] || [[ "$line" == "$prompt"* ]]; then
    finish
    if [ "$line" = '```' ]; then block=""; continue; fi
    command="${line#"$prompt"}"
    continue
  fi
  expected+="${expected:+$'\n'}$line"
done <"$doc"
[ -n "$windows_kit" ] && echo "PowerShell lines that are not launchdata calls, shown and not run: $not_run"
echo "$passed passed, $failed failed"
[ "$failed" = 0 ] && [ "$passed" -gt 0 ]
