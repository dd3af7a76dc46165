#!/usr/bin/env bash
# The layering the tree promises: code under a portable/ folder includes
# only the standard library, other portable code and (in tests) the test
# readers and the portable launch data writer, never Windows; tools/launchdata
# uses none of launcher/'s Windows code; toolchain/ stands apart.
#   layers_test.sh SOURCE_ROOT
set -u
cd "$1"
failed=0 checked=0
while IFS= read -r file; do
  checked=$((checked + 1))
  while IFS= read -r include; do
    case "$include" in
      */portable/*) ;;
      test/*|tools/launchdata/launchdata_lib.h) case "$file" in *_test.cc) ;; *) echo "FAIL: $file includes $include"; failed=$((failed + 1)) ;; esac ;;
      *) echo "FAIL: $file includes $include, which is not portable"; failed=$((failed + 1)) ;;
    esac
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\(.*\)"/\1/p' "$file")
  # Angle brackets: the C++ standard library (names without ".h"), the
  # compiler's SSE2 intrinsics, and GoogleTest in tests; any system header
  # (<windows.h>, <unistd.h>, <io.h>, in any spelling) is not portable.
  while IFS= read -r header; do
    case "$header" in
      */*.h|*.h|*.hpp|*/*) case "$header:$file" in
          emmintrin.h:*|gtest/gtest.h:*_test.cc) ;;
          *) echo "FAIL: $file includes <$header>, a system header"; failed=$((failed + 1)) ;;
        esac ;;
    esac
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/\1/p' "$file")
done < <(git ls-files '*/portable/*')
while IFS= read -r include; do
  case "$include" in
    launcher/portable/*|src/*|tools/launchdata/*|generated/*|version.h) ;;
    launcher/*) echo "FAIL: tools/launchdata includes $include"; failed=$((failed + 1)) ;;
  esac
done < <(cat tools/launchdata/*.cc tools/launchdata/*.h | sed -n 's/^#include "\(.*\)"/\1/p')
# toolchain/ stands in for pieces of the runtimes: it may report through the
# launcher's messages and nothing else of the tree, and no launcher file
# includes it.
for file in toolchain/*.cc; do
  checked=$((checked + 1))
  while IFS= read -r include; do
    [ "$include" = launcher/messages.h ] || { echo "FAIL: $file includes $include"; failed=$((failed + 1)); }
  done < <(sed -n 's/^#include "\(.*\)"/\1/p' "$file")
done
if grep -rl '^#include "toolchain/' launcher src tools test 2>/dev/null | grep -q .; then
  echo "FAIL: $(grep -rl '^#include "toolchain/' launcher src tools test | head -1) includes toolchain/"; failed=$((failed + 1))
fi
echo "layers: $((checked - failed)) passed, $failed failed"
[ "$failed" = 0 ] && [ "$checked" -gt 0 ]
