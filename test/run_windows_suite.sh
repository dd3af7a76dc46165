#!/usr/bin/env bash
# The Windows suite under Wine, run once. Under load Wine now and then fails
# to start a test program at all: a test run through wine that failed with
# no output at all. Only such a test is run once more, and each retry is
# counted in the closing line ("N% tests passed, N tests failed out of N, N
# retried after Wine did not start it"); any other failure fails the suite.
#   run_windows_suite.sh BUILD_DIR JOBS
set -uo pipefail
dir="$1" jobs="$2"
cd "$dir" || exit 1
# ctest's own closing lines are renamed: this script's line closes the suite.
rename() { sed -E 's/^([0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+)/ctest: \1/'; }
# results LOG: "name<TAB>passed|failed|unstarted" for each test of a ctest log.
results() {
  python3 - "$1" <<'PY'
import re, sys
text = open(sys.argv[1], errors="replace").read()
for block in re.split(r"\n(?=\d+/\d+ Testing: )", text):
    m = re.match(r"\d+/\d+ Testing: (.*)", block)
    if not m:
        continue
    command = re.search(r"^Command: (.*)$", block, re.M)
    output = re.search(r"Output:\n-+\n(.*?)<end of output>", block, re.S)
    if "Test Passed." in block:
        state = "passed"
    elif "Skip regular expression found in output." in block:
        state = "skipped"  # the test said what it needs
    elif command and "wine" in command.group(1) and output and output.group(1).strip() == "":
        state = "unstarted"
    else:
        state = "failed"
    print(m.group(1) + "\t" + state)
PY
}
ctest --output-on-failure -j "$jobs" 2>&1 | rename
first="$(results Testing/Temporary/LastTest.log)"
total="$(grep -c . <<<"$first")"
passed="$(grep -c $'\tpassed$' <<<"$first")"
failed="$(grep -c $'\tfailed$' <<<"$first")"
skipped="$(grep -c $'\tskipped$' <<<"$first")"
mapfile -t unstarted < <(grep $'\tunstarted$' <<<"$first" | cut -f1)
retried=${#unstarted[@]}
if ((retried)); then
  echo "== run again, as Wine did not start them: ${unstarted[*]}"
  pattern="^($(printf '%s\n' "${unstarted[@]}" | sed 's/[][\.*^$()+?{}|]/\\&/g' | paste -sd'|'))\$"
  ctest --output-on-failure -R "$pattern" 2>&1 | rename
  again="$(results Testing/Temporary/LastTest.log)"
  passed=$((passed + $(grep -c $'\tpassed$' <<<"$again")))
  skipped=$((skipped + $(grep -c $'\tskipped$' <<<"$again")))
  failed=$((failed + $(grep -c -v -e $'\tpassed$' -e $'\tskipped$' <<<"$again")))
fi
[ "$total" -gt 0 ] || { echo "no test ran"; exit 1; }
echo "$((100 * (passed + skipped) / total))% tests passed, $failed tests failed out of $total, $skipped skipped," \
  "$retried retried after Wine did not start it"
[ "$failed" = 0 ] && [ $((passed + skipped)) = "$total" ]
