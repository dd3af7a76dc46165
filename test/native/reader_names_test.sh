#!/usr/bin/env bash
# The runfiles readers (lib/) read the variables the launcher tells its
# child, by the names of the one table (launcher/portable/names.h): each
# reader's RUNFILES_ names are exactly the table's runfiles variables.
#   reader_names_test.sh SOURCE_DIR
set -u
root="$1"
table="$(sed -n 's/^inline constexpr const wchar_t\* kRunfiles[A-Za-z]* = L"\(RUNFILES_[A-Z_]*\)";$/\1/p' \
  "$root/launcher/portable/names.h" | LC_ALL=C sort -u | tr '\n' ' ')"
passed=0 failed=0
if [ "$table" = "RUNFILES_DIR RUNFILES_MANIFEST_FILE RUNFILES_MANIFEST_ONLY " ]; then
  passed=$((passed + 1))
else
  failed=$((failed + 1)) && echo "FAIL: the table's runfiles variables are '$table'"
fi
for reader in lib/python/wharf_runfiles/__init__.py lib/bash/runfiles.bash lib/java/wharf/runfiles/Runfiles.java; do
  names="$(grep -o 'RUNFILES_[A-Z_]*' "$root/$reader" | LC_ALL=C sort -u | tr '\n' ' ')"
  if [ "$names" = "$table" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1)) && echo "FAIL: $reader reads '$names', the table names '$table'"
  fi
done
echo "reader names: $passed passed, $failed failed"
[ "$failed" = 0 ]
