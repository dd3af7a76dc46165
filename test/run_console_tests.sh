#!/usr/bin/env bash
# Runs the console tests with a terminal for Wine (console control events
# need one), their output going to a file that is shown afterwards.
set -u
exe="$1"
shift
log="$(mktemp)"
script -qec "wine '$exe' $* >'$log' 2>&1" /dev/null </dev/null >/dev/null 2>&1
status=$?
cat "$log"
rm -f "$log"
exit $status
