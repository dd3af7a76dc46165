#!/usr/bin/env bash
# A source that does not compile makes each of the scripts that build fail,
# with the compiler's own message and a non-zero status: none of them goes on
# to lay out, test, archive or fuzz what an earlier build left.
#   failed_build_test.sh SOURCE_ROOT
set -euo pipefail
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
mkdir -p "$tree/build"
(cd "$root" && git ls-files -co --exclude-standard -z | xargs -0 cp --parents -t "$tree")
# Zig as the real tree has it (the scripts would fetch it again otherwise).
ln -s "$root/build/zig" "$tree/build/zig"
echo '#error planted in a scratch copy' >>"$tree/launcher/portable/path_util.cc"
passed=0 failed=0
for script in setup.sh test.sh release.sh "fuzz.sh 1"; do
  status=0
  (cd "$tree" && timeout 600 tools/$script) >"$work/log" 2>&1 </dev/null || status=$?
  # Nothing after the failed build: no further step ("== ...") begins.
  after="$(sed -n '/planted in a scratch copy/,$p' "$work/log" | grep '^== ' || true)"
  if [ "$status" != 0 ] && grep -q 'planted in a scratch copy' "$work/log" && [ -z "$after" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: tools/$script exited with $status${after:+, then went on: $after}"
    tail -20 "$work/log"
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
