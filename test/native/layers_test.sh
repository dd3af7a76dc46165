#!/usr/bin/env bash
# The layering the tree promises: code under a portable/ folder includes
# only the standard library, other portable code and (in tests) the test
# readers and the portable launch data writer, never Windows; tools/launchdata uses none of launcher/'s Windows
# code.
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
  done < <(sed -n 's/^#include "\(.*\)"/\1/p' "$file")
  if grep -qE '^#include <(windows|shellapi|winbase)\.h>' "$file"; then
    echo "FAIL: $file includes a Windows header"; failed=$((failed + 1))
  fi
done < <(git ls-files '*/portable/*')
while IFS= read -r include; do
  case "$include" in
    launcher/portable/*|src/*|tools/launchdata/*|generated/*|version.h) ;;
    launcher/*) echo "FAIL: tools/launchdata includes $include"; failed=$((failed + 1)) ;;
  esac
done < <(cat tools/launchdata/*.cc tools/launchdata/*.h | sed -n 's/^#include "\(.*\)"/\1/p')
echo "layers: $((checked - failed)) passed, $failed failed"
[ "$failed" = 0 ] && [ "$checked" -gt 0 ]
