#!/usr/bin/env bash
# End to end: a launcher under Wine starts a stand-in (the probe) that
# reports the environment it was given; each real runfiles reader (Python,
# bash, Java), given that environment with its paths mapped as Wine maps
# drive Z: (Z:/x is /x), finds every runfile and reads it. Once through a
# MANIFEST, once through a runfiles directory.
#   runfiles_readers_e2e_test.sh LAUNCHDATA LAUNCHER_EXE PROBE_EXE SOURCE_DIR
set -euo pipefail
launchdata="$1" launcher="$2" probe="$(cd "$(dirname "$3")" && pwd)/$(basename "$3")" root="$4"
# Lower case only: the launcher lowercases the runfiles directory it names,
# and Linux does not fold case.
work="/tmp/wharf-readers-$$"
rm -rf "$work"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data/with space" "$work/out" "$work/classes" "$work/elsewhere"
win() { echo "Z:$1"; }
printf alpha >"$work/data/a.txt"
printf beta >"$work/data/with space/b.txt"
printf gamma >"$work/data/caf"$'\xc3\xa9'".txt"
runfiles=(ws/data/a.txt "ws/data/with space/b.txt" ws/data/caf$'\xc3\xa9'.txt)
contents=(alpha beta gamma)
javac --release 8 -Xlint:-options -d "$work/classes" "$root"/lib/java/wharf/runfiles/Runfiles.java
cat >"$work/ReadRunfiles.java" <<'JAVA'
public class ReadRunfiles {
  public static void main(String[] args) throws Exception {
    wharf.runfiles.Runfiles runfiles = wharf.runfiles.Runfiles.fromEnvironment();
    for (String path : args) {
      System.out.print(new String(java.nio.file.Files.readAllBytes(java.nio.file.Paths.get(runfiles.rlocation(path))), "UTF-8") + "\n");
    }
  }
}
JAVA
javac -cp "$work/classes" -d "$work/classes" "$work/ReadRunfiles.java"

# The environment the probe reported, NAME=VALUE a line, for the RUNFILES_
# variables; its records are "NAME LENGTH", a line end, the value, a line end.
reported_env() {
  local LC_ALL=C name length value
  while read -r name length; do
    IFS= read -r -N "$length" value
    read -r
    [ "$name" = env ] && [[ "$value" == RUNFILES_* ]] && printf '%s\n' "$value"
  done <"$1"
}
# Z:\x or z:/x as Linux sees it.
mapped() { local p="${1#[Zz]:}"; echo "${p//\\//}"; }

passed=0 failed=0
# check MODE: every reader finds every runfile in the environment the child got.
check() {
  local mode="$1" report="$work/report-$1" vars=() line name value
  while IFS= read -r line; do
    name="${line%%=*}" value="${line#*=}"
    case "$name" in
      RUNFILES_MANIFEST_FILE)
        # A copy of the MANIFEST with its Windows paths as Linux sees them.
        sed 's#Z:/#/#g' "$(mapped "$value")" >"$work/mapped-MANIFEST"
        value="$work/mapped-MANIFEST" ;;
      RUNFILES_DIR) value="$(mapped "$value")" ;;
    esac
    vars+=("$name=$value")
  done < <(reported_env "$report")
  local expected got
  expected="$(printf '%s\n' "${contents[@]}")"
  for reader in python bash java; do
    case "$reader" in
      python) got="$(env -u RUNFILES_DIR -u RUNFILES_MANIFEST_FILE "${vars[@]}" PYTHONPATH="$root/lib/python" python3 -c '
import sys, wharf_runfiles
r = wharf_runfiles.from_environment()
for p in sys.argv[1:]:
    print(open(r.rlocation(p), encoding="utf-8").read())' "${runfiles[@]}" 2>&1)" || true ;;
      bash) got="$(env -u RUNFILES_DIR -u RUNFILES_MANIFEST_FILE "${vars[@]}" bash -c '
source "$0"
for p in "$@"; do f="$(rlocation "$p")" || exit 1; cat "$f"; echo; done' "$root/lib/bash/runfiles.bash" "${runfiles[@]}" 2>&1)" || true ;;
      java) got="$(env -u RUNFILES_DIR -u RUNFILES_MANIFEST_FILE "${vars[@]}" java -cp "$work/classes" ReadRunfiles "${runfiles[@]}" 2>&1)" || true ;;
    esac
    if [ "$got" = "$expected" ]; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
      printf 'FAIL: the %s reader in %s mode (%s) read:\n%s\n' "$reader" "$mode" "${vars[*]}" "$got"
    fi
  done
}

# Through a MANIFEST whose real paths are Windows paths (one of them on an
# escaped line, for the space in its runfile path).
{
  printf 'ws/app.py %s\n' "$(win "$work/data/a.txt")"
  printf 'ws/data/a.txt %s\n' "$(win "$work/data/a.txt")"
  printf ' ws/data/with\\sspace/b.txt %s\n' "$(win "$work/data/with space/b.txt")"
  printf 'ws/data/caf\xc3\xa9.txt %s\n' "$(win "$work/data/caf"$'\xc3\xa9'".txt")"
} >"$work/out/app.exe.runfiles_manifest"
"$launchdata" write "$launcher" "$work/out/app.exe" binary_type=Python workspace_name=ws \
  symlink_runfiles_enabled=0 "python_bin_path=$(win "$probe")" python_file_short_path=app.py
# From another working directory, with a stale RUNFILES_DIR the launcher removes.
(cd "$work/elsewhere" && RUNFILES_DIR='C:\nowhere' PROBE_REPORT="$(win "$work/report-manifest")" \
  wine "$work/out/app.exe" </dev/null >/dev/null 2>"$work/err") || { cat "$work/err"; exit 1; }
check manifest

# Through a runfiles directory (symlinked runfiles: the child is told RUNFILES_DIR).
tree="$work/out/app2.exe.runfiles"
mkdir -p "$tree/ws/data/with space"
cp "$work/data/a.txt" "$tree/ws/data/a.txt"
cp "$work/data/with space/b.txt" "$tree/ws/data/with space/b.txt"
cp "$work/data/caf"$'\xc3\xa9'".txt" "$tree/ws/data/"
cp "$work/data/a.txt" "$tree/ws/app.py"
"$launchdata" write "$launcher" "$work/out/app2.exe" binary_type=Python workspace_name=ws \
  symlink_runfiles_enabled=1 "python_bin_path=$(win "$probe")" python_file_short_path=app.py
(cd "$work/elsewhere" && PROBE_REPORT="$(win "$work/report-directory")" \
  wine "$work/out/app2.exe" </dev/null >/dev/null 2>"$work/err") || { cat "$work/err"; exit 1; }
check directory

echo "runfiles readers end to end: $passed passed, $failed failed"
[ "$failed" = 0 ] && [ "$passed" = 6 ]
