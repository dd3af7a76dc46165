#!/usr/bin/env bash
# A code-signed launcher copy runs its target as the unsigned one does, and
# its signature covers the launch data; data appended after signing is read
# as in an unsigned copy.
# With "no-run" (a launcher for a machine Wine cannot run, ARM64) the copies
# are signed, verified and read back, but not run.
#   signing_test.sh LAUNCHDATA LAUNCHER_EXE PROBE_EXE [no-run]
set -euo pipefail
launchdata="$1" launcher="$2" probe="$3" mode="${4:-run}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
winpath() { echo "Z:${1//\//\\}"; }

openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 \
  -subj /CN=launcher-signing-test >/dev/null 2>&1
cp "$probe" python.exe
"$launchdata" write "$launcher" app.exe binary_type=Python workspace_name=ws \
  symlink_runfiles_enabled=0 "python_bin_path=$(winpath "$work/python.exe")" \
  "python_file_short_path=pkg/app.py"
osslsigncode sign -certs cert.pem -key key.pem -in app.exe -out signed.exe >/dev/null
osslsigncode verify -CAfile cert.pem -in signed.exe >verify.log 2>&1 ||
  fail "osslsigncode does not accept the signature: $(cat verify.log)"
[ "$("$launchdata" dump signed.exe)" = "$("$launchdata" dump app.exe)" ] ||
  fail "dump of the signed copy differs"
# launchdata refuses to append to a signed image: that would break its
# signature. Data appended after signing is made by hand, as another tool
# might: the signed bytes, then a block and its trailer.
status=0
"$launchdata" write signed.exe refused.exe binary_type=Python workspace_name=ws symlink_runfiles_enabled=0 \
  python_bin_path=python python_file_short_path=x.py 2>refused.txt || status=$?
[ "$status" = 2 ] && [ ! -e refused.exe ] && grep -q "it is signed" refused.txt ||
  fail "launchdata wrote to a signed launcher (status $status): $(cat refused.txt)"
append_after_signing() {  # OUTPUT KEY=VALUE...: signed.exe with launch data appended
  local out="$1"
  shift
  head -c 8 /dev/zero >blank.exe
  "$launchdata" write blank.exe block.exe "$@"
  { cat signed.exe; tail -c +9 block.exe; } >"$out"
}

if [ "$mode" = no-run ]; then
  append_after_signing appended.exe binary_type=Python workspace_name=ws \
    symlink_runfiles_enabled=0 python_bin_path=python "python_file_short_path=pkg/other.py"
  "$launchdata" dump appended.exe | grep -q '^python_file_short_path=pkg/other.py$' ||
    fail "data appended after signing was not read"
  if osslsigncode verify -CAfile cert.pem -in appended.exe >/dev/null 2>&1; then
    fail "the signature of a copy changed after signing still verifies"
  fi
  echo "1 passed, 0 failed"
  exit 0
fi

run() {  # run EXE ARGS...: prints the arguments the probe received, one a line
  local exe="$1"
  shift
  local status=0
  PROBE_REPORT="$(winpath "$work/report")" PROBE_EXIT=7 wine "$exe" "$@" >out.txt 2>err.txt ||
    status=$?
  [ "$status" = 7 ] || fail "$exe exited with $status: $(cat err.txt)"
  grep -a -A1 '^crt_arg ' report | grep -av '^crt_arg \|^--$'
}
unsigned="$(run app.exe "a b" c)"
signed="$(run signed.exe "a b" c | sed "s/signed\.exe\.runfiles/app.exe.runfiles/")"
[ "$signed" = "$unsigned" ] || fail "signed copy got: $signed; unsigned: $unsigned"
echo "$signed" | grep -q 'pkg/app.py' || fail "no main file in: $signed"

append_after_signing appended.exe binary_type=Python workspace_name=ws \
  symlink_runfiles_enabled=0 "python_bin_path=$(winpath "$work/python.exe")" \
  "python_file_short_path=pkg/other.py"
run appended.exe | grep -q 'pkg/other.py' || fail "data appended after signing was not read"
if osslsigncode verify -CAfile cert.pem -in appended.exe >/dev/null 2>&1; then
  fail "the signature of a copy changed after signing still verifies"
fi
echo "1 passed, 0 failed"
